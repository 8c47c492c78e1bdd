#ifndef VELUNOR_TEXT_CSV_TEXT_H_
#define VELUNOR_TEXT_CSV_TEXT_H_

#include <iconv.h>

#include <string>
#include <string_view>

namespace velunor {

// The encoding of the text of a CSV file: Shift-JIS (CP932), as its header has always been, or
// UTF-8.
enum class CsvEncoding { kShiftJis, kUtf8 };

// Turns UTF-8 text into the CSV's encoding. A character that the encoding cannot hold is written
// as "\U+XXXX" (its code point, at least four hexadecimal digits), as the drawings write such
// characters; a byte that is no UTF-8 is written as it is.
class CsvTextEncoder {
 public:
  explicit CsvTextEncoder(CsvEncoding encoding);
  ~CsvTextEncoder();
  CsvTextEncoder(const CsvTextEncoder&) = delete;
  CsvTextEncoder& operator=(const CsvTextEncoder&) = delete;

  std::string Encode(std::string_view utf8);

 private:
  iconv_t converter_;  // to CP932; (iconv_t)-1 for UTF-8
};

}  // namespace velunor

#endif  // VELUNOR_TEXT_CSV_TEXT_H_
