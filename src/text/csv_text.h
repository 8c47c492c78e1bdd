#ifndef VELUNOR_TEXT_CSV_TEXT_H_
#define VELUNOR_TEXT_CSV_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "text/iconv_converter.h"
#include "text/message.h"

namespace velunor {

// The encoding of the text of a CSV file: Shift-JIS (CP932), as its header has always been, or
// UTF-8, with or without a byte-order mark (by which spreadsheet programs tell UTF-8 from the
// local code page).
enum class CsvEncoding { kShiftJis, kUtf8, kUtf8WithBom };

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

  std::string Encode(std::string_view utf8);
  CsvEncoding encoding() const { return encoding_; }

 private:
  // Appends one character, escaped where it is a control character or the CSV's encoding has
  // no such character.
  void AppendCharacter(std::uint32_t code_point, std::string& out);

  CsvEncoding encoding_;
  IconvConverter to_code_points_;  // UTF-8 to UTF-32LE
  IconvConverter to_csv_;          // UTF-32LE to the CSV's encoding
};

}  // namespace velunor

#endif  // VELUNOR_TEXT_CSV_TEXT_H_
