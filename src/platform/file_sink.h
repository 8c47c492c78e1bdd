#ifndef VELUNOR_PLATFORM_FILE_SINK_H_
#define VELUNOR_PLATFORM_FILE_SINK_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "text/byte_sink.h"

namespace velunor {

// Buffered output to an open descriptor that the sink does not own. Bytes reach the descriptor
// when the buffer fills and at Flush; an error throws std::system_error naming `name`.
class FileSink : public ByteSink {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  FileSink(int fd, std::string name);
  void Write(std::string_view bytes) override;
  void Flush();

 private:
  void WriteOut(const char* bytes, std::size_t count);

  int fd_;
  std::string name_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_FILE_SINK_H_
