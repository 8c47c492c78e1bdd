#ifndef VELUNOR_TEXT_ASCII_CASE_H_
#define VELUNOR_TEXT_ASCII_CASE_H_

namespace velunor {

// ASCII a-z as A-Z; every other byte, also of a multi-byte character, as it is.
constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace velunor

#endif  // VELUNOR_TEXT_ASCII_CASE_H_
