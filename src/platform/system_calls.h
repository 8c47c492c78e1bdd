#ifndef VELUNOR_PLATFORM_SYSTEM_CALLS_H_
#define VELUNOR_PLATFORM_SYSTEM_CALLS_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>

namespace velunor {

// The system calls through which a drawing is read and output reaches the disk. Tests replace
// them to make a read, a write, a sync, the final rename, the removal of a temporary file or the
// look at a source just opened fail, or to take away the unnamed temporary file; everything else
// calls the system directly.
struct SystemCalls {
  ssize_t (*read)(int fd, void* bytes, std::size_t count);
  ssize_t (*pread)(int fd, void* bytes, std::size_t count, off_t offset);
  ssize_t (*write)(int fd, const void* bytes, std::size_t count);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
  // open(2) of an unnamed file in `folder` (O_TMPFILE).
  int (*open_unnamed)(const char* folder, int flags, mode_t mode);
  int (*unlink)(const char* path);
  // fstat(2) of a source just opened.
  int (*fstat)(int fd, struct stat* info);
};

// The calls in use, the real ones unless a test has replaced them.
SystemCalls& System();

// Calls `call` again for as long as a signal interrupts it (-1 with EINTR). Only for calls that
// POSIX lets be repeated after EINTR: not for close, whose descriptor is gone either way.
template <typename Call>
auto RetryOnInterrupt(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_SYSTEM_CALLS_H_
