#ifndef VELUNOR_PLATFORM_SYSTEM_ERROR_H_
#define VELUNOR_PLATFORM_SYSTEM_ERROR_H_

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "text/message.h"

namespace velunor {

// The file that an error is about: a message names it, whether it is the source, the
// destination or a temporary file beside it.
class AboutFile {
 public:
  explicit AboutFile(std::string path) : path_(std::move(path)) {}
  virtual ~AboutFile() = default;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A failed system call: the OS error code, the file, and a lower-case message that names the
// operation and the file, such as "cannot open file 'a.dxf'".
class FileSystemError : public std::system_error, public AboutFile {
 public:
  FileSystemError(int error, const std::string& operation, const std::string& path)
      : std::system_error(error, std::generic_category(), operation + " '" + path + "'"),
        AboutFile(path) {}
};

inline FileSystemError SystemError(int error, const std::string& operation,
                                   const std::string& path) {
  return FileSystemError(error, operation, path);
}

// Throws the error of the system call that has just failed. errno is taken before anything else
// happens: the parameters bind without building a string, which could change it.
[[noreturn]] inline void ThrowSystemError(const char* operation, const std::string& path) {
  const int error = errno;
  throw SystemError(error, operation, path);
}

// A file that cannot be used, for a reason of our own rather than the operating system's.
// `reason` follows the file's name as the system's reasons do: "plan.dxf: not a regular file".
class FileProblem : public std::runtime_error, public AboutFile {
 public:
  FileProblem(const std::string& path, Message reason)
      : std::runtime_error(path + ": " + reason.English()),
        AboutFile(path),
        reason_(std::move(reason)) {}
  const Message& reason() const { return reason_; }

 private:
  Message reason_;
};

// A path that names a FIFO, a device, a socket or a link of /proc where only a regular file will
// do: reading one could block or never end, and replacing one would not write a file.
class NotRegularFile : public FileProblem {
 public:
  explicit NotRegularFile(const std::string& path)
      : FileProblem(path, Message(Translatable("not a regular file"))) {}
};

// A source that ended before the size it had when it was opened: another program cut it short
// while it was read, and what was read is not the whole drawing.
class SourceShrank : public FileProblem {
 public:
  explicit SourceShrank(const std::string& path)
      : FileProblem(path, Message(Translatable("became shorter while it was read"))) {}
};

// A source that another program wrote to while it was read: its size, modification time or
// status-change time differ at the end from the start, so what was read may mix two versions.
class SourceChanged : public FileProblem {
 public:
  explicit SourceChanged(const std::string& path)
      : FileProblem(path, Message(Translatable("changed while it was read"))) {}
};

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_SYSTEM_ERROR_H_
