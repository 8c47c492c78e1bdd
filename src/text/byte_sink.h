#ifndef VELUNOR_TEXT_BYTE_SINK_H_
#define VELUNOR_TEXT_BYTE_SINK_H_

#include <string>
#include <string_view>

namespace velunor {

// Where output bytes go, in order: a file, a stream, or a string in a test.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes the bytes; a failure to store them throws std::system_error.
  virtual void Write(std::string_view bytes) = 0;
};

// Bytes kept in a string.
struct TextSink : ByteSink {
  std::string text;
  void Write(std::string_view bytes) override { text.append(bytes); }
};

}  // namespace velunor

#endif  // VELUNOR_TEXT_BYTE_SINK_H_
