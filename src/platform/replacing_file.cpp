#include "platform/replacing_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/path_parts.h"
#include "platform/system_calls.h"
#include "platform/system_error.h"

namespace velunor {
namespace {

constexpr int kSymbolicLinkHops = 40;

// The file that writing through `path` reaches: the path itself, or the final target of its
// symbolic links, which need not exist yet.
std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kSymbolicLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), target, sizeof target - 1);
    if (length < 0) ThrowSystemError("cannot read link", current);
    const std::string link_target(target, static_cast<std::size_t>(length));
    current = link_target.starts_with('/') ? link_target : FolderPart(current) + link_target;
  }
  throw SystemError(ELOOP, "cannot resolve", path);
}

bool HeldForWritingByAnother(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return false;
  struct flock probe {};
  probe.l_type = F_RDLCK;  // conflicts only with a write lock
  probe.l_whence = SEEK_SET;
  return ::fcntl(fd.get(), F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// Checks an existing destination; returns its permission bits, or -1 when there is none.
int CheckExistingDestination(const std::string& target, const std::string& destination) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    if (errno == ENOENT) return -1;
    ThrowSystemError("cannot replace file", destination);
  }
  if (S_ISDIR(info.st_mode)) throw SystemError(EISDIR, "cannot replace file", destination);
  if (!S_ISREG(info.st_mode)) throw SystemError(EINVAL, "cannot replace file", destination);
  // Root may write any file, but a file without a single write bit is meant to stay as it is.
  if ((info.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
    throw SystemError(EACCES, "cannot replace file", destination);
  }
  if (HeldForWritingByAnother(target)) throw SystemError(EAGAIN, "cannot replace file", destination);
  return static_cast<int>(info.st_mode & 07777);
}

std::string TemporaryName(const std::string& target, unsigned number) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 8; ++i, number /= 36) suffix += kDigits[number % 36];
  return FolderPart(target) + "." + NamePart(target) + "." + suffix + ".tmp";
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& destination)
    : destination_(destination), target_(ResolveLinks(destination)) {
  const int existing_mode = CheckExistingDestination(target_, destination_);
  std::random_device entropy;
  for (int attempt = 0; !temporary_fd_.valid(); ++attempt) {
    temporary_ = TemporaryName(target_, entropy());
    // Created like any new file (0666 less the umask), then given the mode of the file it replaces.
    temporary_fd_ = UniqueFd(::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!temporary_fd_.valid() && (errno != EEXIST || attempt == 100)) {
      temporary_.clear();
      ThrowSystemError("cannot create file", destination_);
    }
  }
  if (existing_mode >= 0) ::fchmod(temporary_fd_.get(), static_cast<mode_t>(existing_mode));
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ::fcntl(temporary_fd_.get(), F_OFD_SETLK, &lock);  // a fresh file: nobody else can hold it
}

ReplacingFile::~ReplacingFile() {
  temporary_fd_.Reset();
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void ReplacingFile::Commit() {
  if (System().fsync(temporary_fd_.get()) != 0) ThrowSystemError("cannot write file", destination_);
  if (::close(temporary_fd_.Release()) != 0) ThrowSystemError("cannot write file", destination_);
  if (System().rename(temporary_.c_str(), target_.c_str()) != 0) {
    ThrowSystemError("cannot replace file", destination_);
  }
  committed_ = true;
  // Make the new name itself durable; a folder that cannot be synced changes nothing above.
  const std::string folder = FolderPart(target_).empty() ? "." : FolderPart(target_);
  UniqueFd folder_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder_fd.valid()) ::fsync(folder_fd.get());
}

}  // namespace velunor
