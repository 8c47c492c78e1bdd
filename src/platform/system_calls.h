#ifndef VELUNOR_PLATFORM_SYSTEM_CALLS_H_
#define VELUNOR_PLATFORM_SYSTEM_CALLS_H_

#include <sys/types.h>

#include <cstddef>

namespace velunor {

// The system calls through which output reaches the disk. Tests replace them to make a write,
// a sync or the final rename fail; everything else calls the system directly.
struct SystemCalls {
  ssize_t (*write)(int fd, const void* bytes, std::size_t count);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};

// The calls in use, the real ones unless a test has replaced them.
SystemCalls& System();

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_SYSTEM_CALLS_H_
