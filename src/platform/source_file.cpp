#include "platform/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/system_calls.h"
#include "platform/system_error.h"

namespace velunor {

UniqueFd OpenSourceFile(const std::string& path) {
  // Non-blocking, so that a FIFO without a writer cannot hold the open for ever; the check of
  // the kind below refuses it anyway.
  UniqueFd fd(RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }));
  if (!fd.valid()) ThrowSystemError("cannot open file", path);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) ThrowSystemError("cannot open file", path);
  if (S_ISDIR(info.st_mode)) throw SystemError(EISDIR, "cannot open file", path);
  if (!S_ISREG(info.st_mode)) throw NotRegularFile(path);
  ::fcntl(fd.get(), F_SETFL, O_RDONLY);  // back to blocking reads (regular files never block)
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;  // l_start and l_len 0: the whole file, however it grows
  if (::fcntl(fd.get(), F_OFD_SETLK, &lock) != 0) ThrowSystemError("cannot lock file", path);
  ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

}  // namespace velunor
