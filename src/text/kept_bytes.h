#ifndef VELUNOR_TEXT_KEPT_BYTES_H_
#define VELUNOR_TEXT_KEPT_BYTES_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "text/byte_sink.h"

namespace velunor {

// Thrown by a sink that would keep more than it may.
struct KeptTooMuch {};

// Output kept in memory up to a bound, for a part of a drawing waiting for its turn; past the
// bound Write throws KeptTooMuch, and the part is made again, straight to the output, in its turn.
class KeptBytes : public ByteSink {
 public:
  // The room is taken at once, so that the bytes are never moved as they grow; its pages are the
  // system's until they are written.
  explicit KeptBytes(std::size_t most) : most_(most) { text.reserve(most); }

  void Write(std::string_view bytes) override {
    if (text.size() + bytes.size() > most_) throw KeptTooMuch();
    text.append(bytes);
  }
  void Clear() { text.clear(); }

  std::string text;

 private:
  std::size_t most_;
};

}  // namespace velunor

#endif  // VELUNOR_TEXT_KEPT_BYTES_H_
