#ifndef VELUNOR_PLATFORM_SYSTEM_ERROR_H_
#define VELUNOR_PLATFORM_SYSTEM_ERROR_H_

#include <cerrno>
#include <string>
#include <system_error>

namespace velunor {

// The error for a failed system call: carries the OS error code, and a lower-case message that
// names the operation and the file, such as "cannot open file 'a.dxf'".
inline std::system_error SystemError(int error, const std::string& operation,
                                     const std::string& path) {
  return std::system_error(error, std::generic_category(), operation + " '" + path + "'");
}

[[noreturn]] inline void ThrowSystemError(const std::string& operation, const std::string& path) {
  throw SystemError(errno, operation, path);
}

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_SYSTEM_ERROR_H_
