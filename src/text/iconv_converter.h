#ifndef VELUNOR_TEXT_ICONV_CONVERTER_H_
#define VELUNOR_TEXT_ICONV_CONVERTER_H_

#include <iconv.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "text/message.h"

namespace velunor {

// One conversion of the C library's iconv from one charset to another, closed with it. Every
// conversion of text between charsets goes through it.
class IconvConverter {
 public:
  // `to` and `from` as iconv names them ("CP932", "UTF-8", "UTF-32LE").
  IconvConverter(const char* to, const char* from);
  ~IconvConverter();
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // Whether the C library can convert between the two; where it cannot, the errno of iconv_open
  // (EINVAL: a charset it does not know; another: one it knows but could not load).
  bool valid() const { return converter_ != kNone; }
  int open_error() const { return open_error_; }
  // Back to the initial shift state, for a text of its own.
  void Reset();
  // Converts `in` onto the end of `out` up to its end (true) or up to the first byte that starts
  // no whole character of the charset (false), where `in` is left.
  bool Convert(std::string_view& in, std::string& out);

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  iconv_t converter_;
  int open_error_ = 0;
};

// Text that the C library's conversions should turn into another charset and cannot: the module
// of that conversion is missing or could not be loaded. Text is never written half converted.
class TextConversionMissing : public MessageError {
 public:
  TextConversionMissing(const char* to, const char* from, int error);
};

// The four bytes of `code_point` in UTF-32LE, the form IconvConverter takes characters in.
std::string_view Utf32Of(std::uint32_t code_point, char (&bytes)[4]);
// The code point of the four bytes of UTF-32LE at `bytes`.
std::uint32_t CodePointOf(const char* bytes);

}  // namespace velunor

#endif  // VELUNOR_TEXT_ICONV_CONVERTER_H_
