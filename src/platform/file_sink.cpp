#include "platform/file_sink.h"

#include <cerrno>
#include <cstring>

#include "platform/system_calls.h"
#include "platform/system_error.h"

namespace velunor {

FileSink::FileSink(int fd, std::string name)
    : fd_(fd), name_(std::move(name)), buffer_(std::make_unique<char[]>(kBufferSize)) {}

void FileSink::Write(std::string_view bytes) {
  if (used_ + bytes.size() > kBufferSize) {
    Flush();
    if (bytes.size() > kBufferSize) return WriteOut(bytes.data(), bytes.size());
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void FileSink::Flush() {
  const std::size_t count = used_;
  used_ = 0;  // a failed flush loses the buffer; the whole output has failed by then
  WriteOut(buffer_.get(), count);
}

void FileSink::WriteOut(const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = System().write(fd_, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError("cannot write file", name_);
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

}  // namespace velunor
