#ifndef VELUNOR_TEXT_DRAWING_TEXT_H_
#define VELUNOR_TEXT_DRAWING_TEXT_H_

#include <memory>
#include <string>
#include <string_view>

#include "text/iconv_converter.h"

namespace velunor {

// The character set of a drawing's text, as glibc's iconv names it, from the HEADER's $ACADVER
// and $DWGCODEPAGE values: UTF-8 from version AC1021 on; before it, the code page that
// $DWGCODEPAGE names ("ANSI_932" and "DOS932" are CP932, "ANSI_1252" is CP1252, "ISO8859-1" is
// ISO-8859-1, ...), and CP932 (Shift-JIS) where it names none.
std::string DrawingCharset(std::string_view acadver, std::string_view dwgcodepage);

// Turns text of a drawing (names of blocks and layers) into UTF-8, and "\U+XXXX" escapes into
// the characters they stand for. A byte that is no character of the charset is kept as it is,
// so that different names stay different. A charset that iconv does not know is read as CP932.
// Where the C library knows the charset but cannot load its conversion, Decode throws
// TextConversionMissing for text that is not plain ASCII.
class DrawingTextDecoder {
 public:
  explicit DrawingTextDecoder(const std::string& charset = "CP932");
  ~DrawingTextDecoder();
  DrawingTextDecoder(const DrawingTextDecoder&) = delete;
  DrawingTextDecoder& operator=(const DrawingTextDecoder&) = delete;

  std::string Decode(std::string_view text);

 private:
  std::string FromCharset(std::string_view text);

  std::unique_ptr<IconvConverter> from_charset_;
  IconvConverter from_code_points_;  // UTF-32LE to UTF-8, for the escapes
  std::string charset_;              // that from_charset_ reads
  bool utf8_;
};

}  // namespace velunor

#endif  // VELUNOR_TEXT_DRAWING_TEXT_H_
