#ifndef VELUNOR_PLATFORM_SYSTEM_ERROR_H_
#define VELUNOR_PLATFORM_SYSTEM_ERROR_H_

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace velunor {

// The error for a failed system call: carries the OS error code, and a lower-case message that
// names the operation and the file, such as "cannot open file 'a.dxf'".
inline std::system_error SystemError(int error, const std::string& operation,
                                     const std::string& path) {
  return std::system_error(error, std::generic_category(), operation + " '" + path + "'");
}

// Throws the error of the system call that has just failed. errno is taken before anything else
// happens: the parameters bind without building a string, which could change it.
[[noreturn]] inline void ThrowSystemError(const char* operation, const std::string& path) {
  const int error = errno;
  throw SystemError(error, operation, path);
}

// A path that names a FIFO, a device, a socket or a link of /proc where only a regular file will
// do: reading one could block or never end, and replacing one would not write a file.
class NotRegularFile : public std::runtime_error {
 public:
  explicit NotRegularFile(const std::string& path)
      : std::runtime_error("'" + path + "' is not a regular file"), path_(path) {}
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A source that ended before the size it had when it was opened: another program cut it short
// while it was read, and what was read is not the whole drawing.
class SourceShrank : public std::runtime_error {
 public:
  explicit SourceShrank(const std::string& path)
      : std::runtime_error("'" + path + "' became shorter while it was read") {}
};

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_SYSTEM_ERROR_H_
