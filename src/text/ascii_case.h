#ifndef VELUNOR_TEXT_ASCII_CASE_H_
#define VELUNOR_TEXT_ASCII_CASE_H_

#include <string>
#include <string_view>

namespace velunor {

// ASCII a-z as A-Z; every other byte, also of a multi-byte character, as it is.
constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// `text` with UpperAscii applied to every byte.
inline std::string UpperAsciiText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

}  // namespace velunor

#endif  // VELUNOR_TEXT_ASCII_CASE_H_
