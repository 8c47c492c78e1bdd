#ifndef VELUNOR_TEXT_ICONV_CONVERTER_H_
#define VELUNOR_TEXT_ICONV_CONVERTER_H_

#include <iconv.h>

#include <cstdint>
#include <string>
#include <string_view>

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

  // Whether the C library can convert between the two.
  bool valid() const { return converter_ != kNone; }
  // Back to the initial shift state, for a text of its own.
  void Reset();
  // Converts `in` onto the end of `out` up to its end (true) or up to the first byte that starts
  // no whole character of the charset (false), where `in` is left.
  bool Convert(std::string_view& in, std::string& out);

 private:
  static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
  iconv_t converter_;
};

// The four bytes of `code_point` in UTF-32LE, the form IconvConverter takes characters in.
std::string_view Utf32Of(std::uint32_t code_point, char (&bytes)[4]);
// The code point of the four bytes of UTF-32LE at `bytes`.
std::uint32_t CodePointOf(const char* bytes);

}  // namespace velunor

#endif  // VELUNOR_TEXT_ICONV_CONVERTER_H_
