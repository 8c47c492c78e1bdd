#include "platform/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/system_calls.h"
#include "platform/system_error.h"

namespace velunor {
namespace {

constexpr char kOpen[] = "cannot open file";

// Refuses anything but a regular file, from what stat or fstat said of it.
void RequireRegularFile(const struct stat& info, const std::string& path) {
  if (S_ISDIR(info.st_mode)) throw SystemError(EISDIR, kOpen, path);
  if (!S_ISREG(info.st_mode)) throw NotRegularFile(path);
}

}  // namespace

UniqueFd OpenSourceFile(const std::string& path) {
  // The kind is checked before the open: opening a FIFO releases a writer waiting on it, and
  // opening a device may have effects of its own.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) ThrowSystemError(kOpen, path);
  RequireRegularFile(before, path);
  // Non-blocking all the same, in case another program puts a FIFO in its place meanwhile; the
  // check below then refuses it.
  UniqueFd fd(RetryOnInterrupt(
      [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }));
  if (!fd.valid()) ThrowSystemError(kOpen, path);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) ThrowSystemError(kOpen, path);
  RequireRegularFile(info, path);
  if (info.st_dev != before.st_dev || info.st_ino != before.st_ino) throw SourceChanged(path);
  // Back to blocking reads (regular files never block).
  if (::fcntl(fd.get(), F_SETFL, O_RDONLY) != 0) ThrowSystemError(kOpen, path);
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;  // l_start and l_len 0: the whole file, however it grows
  if (::fcntl(fd.get(), F_OFD_SETLK, &lock) != 0) ThrowSystemError("cannot lock file", path);
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

}  // namespace velunor
