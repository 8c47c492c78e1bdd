#ifndef VELUNOR_TEXT_CSV_TEXT_H_
#define VELUNOR_TEXT_CSV_TEXT_H_

#include <iconv.h>

#include <string>
#include <string_view>

#include "text/message.h"

namespace velunor {

// The encoding of the text of a CSV file: Shift-JIS (CP932), as its header has always been, or
// UTF-8.
enum class CsvEncoding { kShiftJis, kUtf8 };

// A C library without the converter to CP932: the CSV cannot be written in Shift-JIS.
class ShiftJisMissing : public MessageError {
 public:
  ShiftJisMissing();
};

// Turns UTF-8 text into the CSV's encoding, so that the CSV is always valid text of it. A character
// that the encoding cannot hold, and a control character, is written as "\U+XXXX" (its code point,
// at least four hexadecimal digits), as the drawings write such characters; a byte that is no
// UTF-8 (kept from a drawing's text that its charset could not read) is written as "\xHH".
class CsvTextEncoder {
 public:
  // Throws ShiftJisMissing where Shift-JIS is asked for and iconv cannot write it.
  explicit CsvTextEncoder(CsvEncoding encoding);
  ~CsvTextEncoder();
  CsvTextEncoder(const CsvTextEncoder&) = delete;
  CsvTextEncoder& operator=(const CsvTextEncoder&) = delete;

  std::string Encode(std::string_view utf8);

 private:
  // Appends `character` in CP932; false where CP932 has no such character.
  bool AppendConverted(std::string_view character, std::string& out);
  iconv_t converter_;  // to CP932; (iconv_t)-1 for UTF-8
};

}  // namespace velunor

#endif  // VELUNOR_TEXT_CSV_TEXT_H_
