#include "platform/replacing_file.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_sink.h"
#include "platform/removal_on_signal.h"
#include "platform/system_calls.h"
#include "platform/system_error.h"
#include "text/path_parts.h"

namespace velunor {
namespace {

constexpr int kSymbolicLinkHops = 40;
constexpr char kReplace[] = "cannot replace file";

std::string FolderOf(const std::string& path) {
  const std::string folder = FolderPart(path);
  return folder.empty() ? "." : folder;
}

// The links of /proc (/proc/self/fd/1 behind /dev/stdout) name open files, not paths: their text
// may be "pipe:[123]" or "/a/b.csv (deleted)", and a file put there would not be what they open.
bool IsInProc(const std::string& path) {
  struct statfs info {};
  return ::statfs(FolderOf(path).c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// Whether the kernel, under its default protection of shared folders (fs.protected_symlinks = 1),
// would follow the link `link` for this user: in a sticky, world-writable folder only a link that
// the user or the folder's owner owns. The rule is applied here whatever the machine's setting,
// because the links are resolved here rather than by the kernel.
bool MayFollowLink(const std::string& link, const struct stat& link_info) {
  struct stat folder {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) ThrowSystemError(kReplace, link);
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link_info.st_uid == ::geteuid() || link_info.st_uid == folder.st_uid;
}

// Whether the kernel refuses to rename over `state`'s file in its sticky folder: this user owns
// neither the file nor the folder (and is not root, who may).
bool StickyFolderKeepsItsFile(const std::string& target, const ReplacingFile::State& state) {
  struct stat folder {};
  if (::stat(FolderOf(target).c_str(), &folder) != 0) return false;
  const uid_t user = ::geteuid();
  return (folder.st_mode & S_ISVTX) != 0 && user != 0 && state.owner != user &&
         folder.st_uid != user;
}

// `folder` and the name `name` inside it, as one path.
std::string Joined(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  return folder.ends_with('/') ? folder + std::string(name) : folder + "/" + std::string(name);
}

// Puts the names of `path` on `names`, the first on top, so that they are walked in order.
void PushNames(std::string_view path, std::vector<std::string>& names) {
  std::vector<std::string> in_order;
  for (std::size_t start = 0; start < path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) in_order.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  names.insert(names.end(), in_order.rbegin(), in_order.rend());
}

bool HeldForWritingByAnother(const std::string& path) {
  UniqueFd fd(RetryOnInterrupt(
      [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }));
  if (!fd.valid()) return false;
  struct flock probe {};
  probe.l_type = F_RDLCK;  // conflicts only with a write lock
  probe.l_whence = SEEK_SET;
  return ::fcntl(fd.get(), F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool IsFileOpenAt(int fd, const struct stat& info) {
  struct stat open_file {};
  return fd >= 0 && ::fstat(fd, &open_file) == 0 && open_file.st_dev == info.st_dev &&
         open_file.st_ino == info.st_ino;
}

// The destination's state, after the checks that every destination must pass.
ReplacingFile::State InspectDestination(const std::string& target, const std::string& destination,
                                        int source_fd) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    if (errno == ENOENT) return {};
    ThrowSystemError(kReplace, destination);
  }
  if (S_ISDIR(info.st_mode)) throw SystemError(EISDIR, kReplace, destination);
  if (!S_ISREG(info.st_mode)) throw NotRegularFile(destination);
  // Root may write any file, but a file without a single write bit is meant to stay as it is.
  if ((info.st_mode & 0222) == 0) throw SystemError(EACCES, kReplace, destination);
  if (::access(target.c_str(), W_OK) != 0) ThrowSystemError(kReplace, destination);
  if (IsFileOpenAt(source_fd, info)) {
    throw DestinationIsSource(destination);
  }
  return {true,         info.st_dev,  info.st_ino, info.st_size,
          info.st_mtim, info.st_mode, info.st_uid, info.st_gid};
}

bool SameState(const ReplacingFile::State& a, const ReplacingFile::State& b) {
  return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

// A write lock on the existing destination for the moment of its replacement: a second converter
// about to replace the same file is then refused instead of racing this one.
UniqueFd LockForReplacement(const std::string& target, const std::string& destination) {
  UniqueFd fd(RetryOnInterrupt(
      [&] { return ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }));
  if (!fd.valid()) ThrowSystemError(kReplace, destination);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd.get(), F_OFD_SETLK, &lock) != 0) throw SystemError(EAGAIN, kReplace, destination);
  return fd;
}

// A short name of our own, so that any valid destination name stays valid: the temporary name
// does not grow with it.
std::string TemporaryName(const std::string& target) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  static std::random_device entropy;
  std::string name = FolderPart(target) + ".velunor-";
  for (unsigned i = 0, number = entropy(); i < 6; ++i, number /= 36) name += kDigits[number % 36];
  return name + ".tmp";
}

bool UnnamedFilesUnsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

// Each link is followed only as the kernel would follow it, on the way as at the end
// (MayFollowLink). Every prefix walked holds no link, so a ".." after a link's target is taken
// from that target, as the kernel takes it.
std::string ResolveLinks(const std::string& path) {
  std::string walked = path.starts_with('/') ? "/" : "";
  std::vector<std::string> names;  // still to walk, the next on top
  PushNames(path, names);
  for (int hops = 0; !names.empty();) {
    const std::string name = std::move(names.back());
    names.pop_back();
    if (name == ".") continue;
    const std::string next = Joined(walked, name);
    struct stat info {};
    if (::lstat(next.c_str(), &info) != 0) {
      if (errno != ENOENT) ThrowSystemError(kReplace, path);
      std::string rest = next;  // what does not exist yet is taken as written
      for (auto later = names.rbegin(); later != names.rend(); ++later) rest = Joined(rest, *later);
      return rest;
    }
    if (!S_ISLNK(info.st_mode)) {
      walked = next;
      continue;
    }
    if (++hops > kSymbolicLinkHops) throw SystemError(ELOOP, kReplace, path);
    if (names.empty() && IsInProc(next)) throw NotRegularFile(path);
    if (!MayFollowLink(next, info)) throw LinkInSharedFolder(path);
    char target[PATH_MAX];
    const ssize_t length = ::readlink(next.c_str(), target, sizeof target - 1);
    if (length < 0) ThrowSystemError("cannot read link", next);
    const std::string_view link_target(target, static_cast<std::size_t>(length));
    if (link_target.starts_with('/')) walked = "/";
    PushNames(link_target, names);
  }
  return walked.empty() ? "." : walked;
}

ReplacingFile::ReplacingFile(const std::string& destination, int source_fd)
    : destination_(destination), target_(ResolveLinks(destination)), source_fd_(source_fd) {
  state_at_start_ = InspectDestination(target_, destination_, source_fd_);
  if (state_at_start_.exists && HeldForWritingByAnother(target_)) {
    throw SystemError(EAGAIN, kReplace, destination_);
  }
  // Another user's file in a sticky folder such as /tmp, which that user lets us write: only
  // written over in place, for no new file may take its name.
  if (state_at_start_.exists && StickyFolderKeepsItsFile(target_, state_at_start_)) {
    if (!CreateTemporaryElsewhere()) throw SystemError(EPERM, kReplace, destination_);
    in_place_ = true;
    return;
  }
  try {
    CreateTemporaryBeside();
  } catch (const std::system_error& error) {
    // A folder that takes no new file, but a file that may be written: written in place.
    const int code = error.code().value();
    if (!state_at_start_.exists || (code != EACCES && code != EPERM)) throw;
    if (!CreateTemporaryElsewhere()) throw;
    in_place_ = true;
    return;
  }
  // Created like any new file (0666 less the umask, owned by the user), or as the file it
  // replaces. The destructor does not run for a constructor that throws: the file goes here.
  if (!state_at_start_.exists) return;
  try {
    TakeOwnerAndMode();
  } catch (...) {
    temporary_fd_.Reset();
    RemoveTemporary();
    throw;
  }
}

void ReplacingFile::CreateTemporaryBeside() {
  const int flags = O_TMPFILE | O_WRONLY | O_CLOEXEC;
  temporary_fd_ = UniqueFd(RetryOnInterrupt(
      [&] { return System().open_unnamed(FolderOf(target_).c_str(), flags, 0666); }));
  if (!temporary_fd_.valid()) {
    if (!UnnamedFilesUnsupported(errno)) ThrowSystemError("cannot create file", destination_);
    CreateNamedTemporary();
  }
}

bool ReplacingFile::CreateTemporaryElsewhere() {
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  const int flags = O_TMPFILE | O_RDWR | O_CLOEXEC;
  temporary_fd_ = UniqueFd(
      RetryOnInterrupt([&] { return System().open_unnamed(folder.c_str(), flags, 0600); }));
  if (temporary_fd_.valid()) return true;
  // Without unnamed files there: a named one, unnamed at once.
  std::string name = folder + "/.velunor-XXXXXX.tmp";
  temporary_fd_ = UniqueFd(::mkostemps(name.data(), 4, O_CLOEXEC));
  if (!temporary_fd_.valid()) return false;
  ::unlink(name.c_str());
  return true;
}

void ReplacingFile::WriteInPlace(int destination_fd) {
  if (::ftruncate(destination_fd, 0) != 0) ThrowSystemError(kReplace, destination_);
  // From here on the old content is gone: a failure says the file may be incomplete.
  try {
    FileSink destination(destination_fd, destination_);
    char buffer[FileSink::kBufferSize];
    for (off_t at = 0;;) {
      const ssize_t got =
          RetryOnInterrupt([&] { return ::pread(temporary_fd_.get(), buffer, sizeof buffer, at); });
      if (got < 0) ThrowSystemError(kReplace, destination_);
      if (got == 0) break;
      destination.Write({buffer, static_cast<std::size_t>(got)});
      at += got;
    }
    destination.Flush();
    if (RetryOnInterrupt([&] { return System().fsync(destination_fd); }) != 0) {
      ThrowSystemError(kReplace, destination_);
    }
  } catch (const std::system_error& error) {
    throw InPlaceWriteFailed(error.code().value(), destination_);
  }
}

void ReplacingFile::TakeOwnerAndMode() {
  // Root may give any owner; others may give a group they belong to. Where neither is allowed the
  // file is the user's, as every file the user creates.
  const int fd = temporary_fd_.get();
  if (::fchown(fd, state_at_start_.owner, state_at_start_.group) != 0) {
    static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), state_at_start_.group));
  }
  // The permission bits only: never a set-user-ID, set-group-ID or sticky bit.
  if (::fchmod(fd, state_at_start_.mode & 0777) != 0) {
    ThrowSystemError("cannot create file", destination_);
  }
}

// mkostemps would make the file with the mode 0600 whatever the umask, and cannot give an unnamed
// file its name: one loop of our own serves both.
void ReplacingFile::NameTemporary(const std::function<bool(const std::string&)>& make) {
  for (int attempt = 0; temporary_.empty(); ++attempt) {
    const std::string name = TemporaryName(target_);
    const RemovalSignalsDeferred deferred;  // the name exists only together with its guard
    if (make(name)) {
      temporary_ = name;
      removal_on_signal_.emplace(temporary_);
    } else if (errno != EEXIST || attempt == 100) {
      ThrowSystemError("cannot create file", destination_);
    }
  }
}

void ReplacingFile::CreateNamedTemporary() {
  NameTemporary([this](const std::string& name) {
    temporary_fd_ = UniqueFd(RetryOnInterrupt(
        [&] { return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }));
    return temporary_fd_.valid();
  });
}

int ReplacingFile::RemoveTemporary() {
  if (committed_ || temporary_.empty()) return 0;
  const int result = RetryOnInterrupt([&] { return System().unlink(temporary_.c_str()); });
  const int error = result == 0 || errno == ENOENT ? 0 : errno;
  if (error == 0) temporary_.clear();
  removal_on_signal_.reset();
  return error;
}

void ReplacingFile::Discard() {
  temporary_fd_.Reset();
  if (const int error = RemoveTemporary()) {
    const std::string left = std::exchange(temporary_, std::string());
    throw TemporaryFileLeft(error, left, std::current_exception());
  }
}

ReplacingFile::~ReplacingFile() {
  temporary_fd_.Reset();
  RemoveTemporary();
}

void ReplacingFile::GiveTemporaryAName() {
  const std::string open_file = "/proc/self/fd/" + std::to_string(temporary_fd_.get());
  NameTemporary([&](const std::string& name) {
    // Through /proc as anyone may; without /proc, by the descriptor itself, which needs the
    // right to search any folder (root has it).
    return ::linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
           (errno == ENOENT &&
            ::linkat(temporary_fd_.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0);
  });
}

void ReplacingFile::PrepareToReplace() {
  if (prepared_) return;
  if (RetryOnInterrupt([&] { return System().fsync(temporary_fd_.get()); }) != 0) {
    ThrowSystemError("cannot write file", destination_);
  }
  // The destination may have changed since the start: checked again, and held until replaced.
  lock_ = state_at_start_.exists ? LockForReplacement(target_, destination_) : UniqueFd();
  if (!SameState(InspectDestination(target_, destination_, source_fd_), state_at_start_)) {
    throw DestinationChanged(destination_);
  }
  if (!in_place_) {
    if (temporary_.empty()) GiveTemporaryAName();
    // A close that a signal interrupts has closed the descriptor all the same.
    if (::close(temporary_fd_.Release()) != 0 && errno != EINTR) {
      ThrowSystemError("cannot write file", destination_);
    }
  }
  prepared_ = true;
}

void ReplacingFile::Replace() {
  if (in_place_) {
    // A signal that would end the process is held off until the file is whole again.
    const RemovalSignalsDeferred deferred;
    WriteInPlace(lock_.get());
    committed_ = true;
    lock_.Reset();
    return;
  }
  if (System().rename(temporary_.c_str(), target_.c_str()) != 0) {
    ThrowSystemError(kReplace, destination_);
  }
  committed_ = true;
  lock_.Reset();
  removal_on_signal_.reset();
  // Make the new name itself durable; a folder that cannot be synced changes nothing above.
  UniqueFd folder_fd(RetryOnInterrupt(
      [&] { return ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
  if (folder_fd.valid()) RetryOnInterrupt([&] { return ::fsync(folder_fd.get()); });
}

void ReplacingFile::Commit() {
  PrepareToReplace();
  Replace();
}

void ReplacingFile::CommitTogether(ReplacingFile& first, ReplacingFile& second) {
  first.PrepareToReplace();
  second.PrepareToReplace();
  // Both new, or (a SIGKILL between the two, a failure of the second) the first alone.
  const RemovalSignalsDeferred deferred;
  first.Replace();
  second.Replace();
}

}  // namespace velunor
