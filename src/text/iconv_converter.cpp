/*
 * Wraps an iconv descriptor: the constructor opens it, Convert passes text through it in pieces of
 * up to 256 output bytes, and the destructor closes it. Where opening failed, the methods skip
 * iconv, and the stored errno lets a caller build a TextConversionMissing. Utf32Of and CodePointOf
 * translate between a number and its UTF-32LE bytes.
 */
#include "text/iconv_converter.h"

#include <cerrno>
#include <cstring>

namespace velunor {

IconvConverter::IconvConverter(const char* to, const char* from)
    : converter_(::iconv_open(to, from)) {
  if (!valid()) open_error_ = errno;
}

TextConversionMissing::TextConversionMissing(const char* to, const char* from, int error)
    : MessageError(
          error == EINVAL
              ? Message(Translatable("the C library cannot convert text from %s to %s: iconv has "
                                     "no such conversion, or cannot load it"),
                        from, to)
              : Message(Translatable("the C library cannot convert text from %s to %s: %s"), from,
                        to, std::strerror(error))) {}

IconvConverter::~IconvConverter() {
  if (valid()) ::iconv_close(converter_);
}

void IconvConverter::Reset() {
  if (valid()) ::iconv(converter_, nullptr, nullptr, nullptr, nullptr);
}

bool IconvConverter::Convert(std::string_view& in, std::string& out) {
  // Without a descriptor only empty input counts as converted; `in` and `out` stay untouched.
  if (!valid()) return in.empty();
  char buffer[256];
  char* next = const_cast<char*>(in.data());
  std::size_t left = in.size();
  bool stopped = false;
  while (left > 0 && !stopped) {
    char* put = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t result = ::iconv(converter_, &next, &left, &put, &room);
    // Appended even when iconv stopped, so that the characters before the unreadable byte are
    // kept.
    out.append(buffer, static_cast<std::size_t>(put - buffer));
    // E2BIG: the buffer is full, and goes on; EILSEQ or EINVAL: no whole character here.
    stopped = result == static_cast<std::size_t>(-1) && errno != E2BIG;
  }
  in = std::string_view(next, left);
  return !stopped;
}

std::string_view Utf32Of(std::uint32_t code_point, char (&bytes)[4]) {
  // Lowest byte first: 0x3042 gives 42 30 00 00.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((code_point >> (8 * i)) & 0xFF);
  return {bytes, 4};
}

std::uint32_t CodePointOf(const char* bytes) {
  std::uint32_t code_point = 0;
  for (int i = 3; i >= 0; --i)
    code_point = (code_point << 8) | static_cast<unsigned char>(bytes[i]);
  return code_point;
}

}  // namespace velunor
