#ifndef VELUNOR_READER_VALUE_KEYWORD_H_
#define VELUNOR_READER_VALUE_KEYWORD_H_

#include <string_view>

namespace velunor {

// True when `keyword` occurs anywhere in `value` once the value is upper-cased by the rules of
// code page 932: ASCII a-z become A-Z, the second byte of a double-byte character is never
// changed, and an occurrence that would begin on such a second byte does not count. A NUL byte
// ends the value. The keyword is upper-case ASCII ("ENTITIES", "EOF", "CIRCLE").
bool ValueHasKeyword(std::string_view value, std::string_view keyword);

}  // namespace velunor

#endif  // VELUNOR_READER_VALUE_KEYWORD_H_
