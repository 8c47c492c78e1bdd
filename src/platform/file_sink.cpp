#include "platform/file_sink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/system_calls.h"
#include "platform/system_error.h"

namespace velunor {

FileSink::FileSink(int fd, std::string name)
    : fd_(fd), name_(std::move(name)), buffer_(std::make_unique<char[]>(kBufferSize)) {}

// The buffer goes out whenever it is full, whatever the pieces: so the file receives the same
// writes whether the text came a line at a time (one thread) or a part at a time (several), and
// a failure leaves the same bytes written.
void FileSink::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t taken = std::min(bytes.size(), kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, bytes.data(), taken);
    used_ += taken;
    bytes.remove_prefix(taken);
    if (used_ == kBufferSize) Flush();
  }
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
