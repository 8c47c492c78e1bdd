#ifndef VELUNOR_TEXT_DRAWING_TEXT_H_
#define VELUNOR_TEXT_DRAWING_TEXT_H_

#include <iconv.h>

#include <string>
#include <string_view>

namespace velunor {

// The character set of a drawing's text, as glibc's iconv names it, from the HEADER's $ACADVER
// and $DWGCODEPAGE values: UTF-8 from version AC1021 on; before it, the code page that
// $DWGCODEPAGE names ("ANSI_932" and "DOS932" are CP932, "ANSI_1252" is CP1252, "ISO8859-1" is
// ISO-8859-1, ...), and CP932 (Shift-JIS) where it names none.
std::string DrawingCharset(std::string_view acadver, std::string_view dwgcodepage);

// Turns text of a drawing (names of blocks and layers) into UTF-8, and "\U+XXXX" escapes into
// the characters they stand for. A byte that is no character of the charset is kept as it is,
// so that different names stay different. A charset that iconv does not know is read as CP932.
class DrawingTextDecoder {
 public:
  explicit DrawingTextDecoder(const std::string& charset = "CP932");
  ~DrawingTextDecoder();
  DrawingTextDecoder(const DrawingTextDecoder&) = delete;
  DrawingTextDecoder& operator=(const DrawingTextDecoder&) = delete;

  std::string Decode(std::string_view text);

 private:
  std::string FromCharset(std::string_view text);

  iconv_t converter_;  // (iconv_t)-1 where even CP932 is missing: bytes are then kept as they are
  bool utf8_;
};

}  // namespace velunor

#endif  // VELUNOR_TEXT_DRAWING_TEXT_H_
