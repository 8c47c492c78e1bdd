// What the tests of a conversion's files share: a drawing of circles, the old content of a
// destination, the header of the CSV, system calls put back after a test, and reads and writes
// that fail.

#ifndef VELUNOR_TESTS_CONVERSION_CONVERSION_SUPPORT_H_
#define VELUNOR_TESTS_CONVERSION_CONVERSION_SUPPORT_H_

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "dxf_builder.h"
#include "platform/system_calls.h"

namespace velunor::testing {

inline const std::string kOld = "old content, byte for byte\r\n";
inline const std::string kHeader = "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n";

inline std::string Drawing(int circles) {
  std::string dxf = testing::Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}});
  for (int i = 0; i < circles; ++i) dxf += testing::Circle(std::to_string(i), "2.5", "0", "1");
  return dxf + testing::Dxf({{"  0", "ENDSEC"}, {"  0", "EOF"}});
}

// Replaces the system calls for the length of a test.
class ScopedSystemCalls {
 public:
  ScopedSystemCalls() : saved_(System()) {}
  ~ScopedSystemCalls() { System() = saved_; }

 private:
  SystemCalls saved_;
};

// A read that fails after `g_reads_before_failure` reads, a write after `g_writes_before_failure`.
inline int g_reads_before_failure = 0;
inline ssize_t ReadThatFails(int fd, void* bytes, std::size_t count) {
  if (g_reads_before_failure-- > 0) return ::read(fd, bytes, count);
  errno = EIO;
  return -1;
}
inline int g_writes_before_failure = 0;
inline ssize_t WriteThatFails(int fd, const void* bytes, std::size_t count) {
  if (g_writes_before_failure-- > 0) return ::write(fd, bytes, count);
  errno = ENOSPC;
  return -1;
}
}  // namespace velunor::testing

#endif  // VELUNOR_TESTS_CONVERSION_CONVERSION_SUPPORT_H_
