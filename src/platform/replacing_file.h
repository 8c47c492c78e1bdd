#ifndef VELUNOR_PLATFORM_REPLACING_FILE_H_
#define VELUNOR_PLATFORM_REPLACING_FILE_H_

#include <sys/types.h>

#include <ctime>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "platform/removal_on_signal.h"
#include "platform/system_error.h"
#include "platform/unique_fd.h"
#include "text/message.h"

namespace velunor {

// A destination that another program replaced or changed while the conversion ran: replacing
// it in turn would silently drop that program's result.
class DestinationChanged : public FileProblem {
 public:
  explicit DestinationChanged(const std::string& path)
      : FileProblem(path,
                    Message(Translatable("changed by another program during the conversion"))) {}
};

// A destination reached through a symbolic link that the kernel would not follow for this user
// (fs.protected_symlinks): a link in a sticky, world-writable folder such as /tmp that neither
// the user nor the folder's owner owns. Another user may have planted it to have the user's own
// files replaced.
class LinkInSharedFolder : public FileProblem {
 public:
  explicit LinkInSharedFolder(const std::string& path)
      : FileProblem(path,
                    Message(Translatable("a link in a shared folder that someone else owns"))) {}
};

// A destination that is the very file being read: the CSV would replace its own source.
class DestinationIsSource : public FileProblem {
 public:
  explicit DestinationIsSource(const std::string& path)
      : FileProblem(
            path,
            Message(Translatable("the source itself: the CSV would replace its own source"))) {}
};

// The temporary file of a failed conversion could not be removed: it stays behind under its own
// name. `cause` is why the conversion failed.
class TemporaryFileLeft : public FileSystemError {
 public:
  TemporaryFileLeft(int error, const std::string& temporary, std::exception_ptr cause)
      : FileSystemError(error, "cannot remove temporary file", temporary),
        cause_(std::move(cause)) {}
  const std::exception_ptr& cause() const { return cause_; }

 private:
  std::exception_ptr cause_;
};

// A write in place that failed part of the way: the destination may hold only part of the CSV.
class InPlaceWriteFailed : public FileSystemError {
 public:
  InPlaceWriteFailed(int error, const std::string& path)
      : FileSystemError(error,
                        "cannot write file in place (its folder takes no new file); "
                        "it may be incomplete",
                        path) {}
};

// The file that writing `destination` replaces: its symbolic links followed as the kernel follows
// them (see LinkInSharedFolder), also where their target does not exist yet. Throws what
// ReplacingFile throws for such a path.
std::string ResolveLinks(const std::string& destination);

// A new file that takes the place of `destination` only when Commit succeeds.
//
// The content goes to an unnamed file (O_TMPFILE) in the destination's folder, which gets a name
// only at Commit, right before it is renamed over the destination: a process killed at any other
// moment leaves nothing behind. Where the file system has no unnamed files, a named temporary
// file is used instead, removed on SIGINT, SIGTERM and SIGHUP as well as on every failure.
// Until Commit, and whenever anything fails, an existing destination stays exactly as it was.
// A destination that is a symbolic link is written through: the link's target is replaced and
// the link stays; links are followed only as the kernel follows them under its default
// protection (see LinkInSharedFolder). The replacement is a new file with the replaced file's
// owner and group (where the user may give them) and permission bits; other hard links to the
// old file keep the old content.
//
// Where the destination exists and may be written but its folder takes no new file (EACCES,
// EPERM), or would not let a new file take its name (another user's file in a sticky folder such
// as /tmp), the content goes to an unnamed temporary file in the system's temporary folder
// ($TMPDIR, else /tmp) instead, and Commit writes it over the destination in place: truncated,
// written, synced. Until then the destination is as it was; a fault during that last write can
// leave it incomplete (InPlaceWriteFailed says so), and the file keeps its inode, so its other hard
// links see the new content.
class ReplacingFile {
 public:
  // Refuses a destination that names a link of /proc (/dev/stdout, ...), that leads through a
  // link in a shared folder that someone else owns (LinkInSharedFolder), or an existing entry that
  // is not a regular file (EISDIR for a folder, NotRegularFile otherwise), that may not be
  // written (EACCES; also for root when no write permission bit is set; or the reason access(2)
  // gives, such as EROFS), that another program holds a lock on for writing (EAGAIN), or that
  // is the file open at `source_fd` (EINVAL; -1 for none). Throws std::system_error for these
  // and for any failure to create the temporary file.
  ReplacingFile(const std::string& destination, int source_fd);
  // Removes the temporary file, if it has a name; called when the conversion has failed, from
  // within the handler of its error. Throws TemporaryFileLeft when the file cannot be removed.
  void Discard();
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // The temporary file, open for writing.
  int fd() const { return temporary_fd_.get(); }
  // Whether Commit writes the destination in place (its folder takes no new file).
  bool in_place() const { return in_place_; }

  // Syncs the content to the disk, checks the destination again as the constructor did, and
  // renames the temporary file over it. Throws std::system_error, NotRegularFile or
  // DestinationChanged (when it is no longer the file it was at the start, or has come into
  // being since); the destination is then unchanged.
  void Commit();
  // Commits both, so that a failure before the first is replaced replaces neither: both are made
  // whole, synced, checked and named first. SIGINT, SIGTERM and SIGHUP wait until both are
  // replaced. Only a SIGKILL between the two replacements, or a failure of the second (thrown),
  // leaves `first` replaced and `second` as it was.
  static void CommitTogether(ReplacingFile& first, ReplacingFile& second);

  // What identifies the destination's content: it did not exist, or the file and its last change.
  struct State {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::timespec modified{};
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
  };

 private:
  // Gives the temporary file a fresh name beside the target, by `make(name)`: true when it made
  // the name, false with errno EEXIST to try another, or with the error that ends the conversion.
  void NameTemporary(const std::function<bool(const std::string&)>& make);
  void CreateNamedTemporary();
  // The temporary file beside the target; throws what creating it throws.
  void CreateTemporaryBeside();
  // The temporary file in the system's temporary folder, unnamed, for a write in place; false
  // where none can be made there.
  bool CreateTemporaryElsewhere();
  // Commit in two steps: everything that may fail before the destination is touched, then the
  // replacement itself.
  void PrepareToReplace();
  void Replace();
  void WriteInPlace(int destination_fd);
  void GiveTemporaryAName();
  void TakeOwnerAndMode();
  // Removes the named temporary file; the error number when that fails, else 0.
  int RemoveTemporary();

  std::string destination_;  // the path as given, for messages
  std::string target_;       // the file that is replaced: the destination or the link's target
  int source_fd_;
  State state_at_start_;
  std::string temporary_;  // the temporary file's name, once it has one
  UniqueFd temporary_fd_;
  std::optional<RemovalOnSignal> removal_on_signal_;  // while the temporary file has a name
  UniqueFd lock_;  // on the existing destination, from its last check until it is replaced
  bool prepared_ = false;
  bool committed_ = false;
  bool in_place_ = false;
};

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_REPLACING_FILE_H_
