#ifndef VELUNOR_CONVERSION_GROUP_CODE_H_
#define VELUNOR_CONVERSION_GROUP_CODE_H_

#include <cstdint>
#include <limits>
#include <string_view>

namespace velunor {

// The code that an empty code line gives: no code at all, as opposed to code 0.
constexpr std::int32_t kNoGroupCode = -1;
// The code of a number that does not fit in 32 bits (signed), decimal or hexadecimal. It is
// negative, so never a code that the conversion reacts to.
constexpr std::int32_t kGroupCodeOutOfRange = std::numeric_limits<std::int32_t>::min();

// The lenient conversion below, for any text.
std::int32_t LenientGroupCodeOf(std::string_view code_text);

// The group code of a code line, converted leniently, never failing:
// - the empty text gives kNoGroupCode;
// - leading spaces (not tabs) are skipped, then come "+" or "-" and decimal digits, or a
//   hexadecimal number after "$", "x", "X", "0x" or "0X", or plain decimal digits;
// - a NUL byte ends the text;
// - when a byte that is not a digit of the number stops the conversion, or the text ends right
//   after the sign or the prefix, the result is the value of the digits before it, without the
//   sign (0 when there were none). So " 10" and "10 " give 10, "-10" gives -10, "-10 " gives
//   10, "   " gives 0 and "\t10" gives 0.
// The form nearly every writer uses, spaces and one to nine digits, is converted inline, since
// the scan asks for the code of every pair; LenientGroupCodeOf takes every other text.
inline std::int32_t GroupCodeOf(std::string_view code_text) {
  if (code_text.size() == 3) {
    // Right-aligned in three columns, as writers put codes: decided without a branch on the
    // bytes, since the count of leading spaces changes from pair to pair.
    const auto byte = [&](int i) { return static_cast<unsigned char>(code_text[i]); };
    const unsigned d0 = byte(0) - '0', d1 = byte(1) - '0', d2 = byte(2) - '0';
    const unsigned s0 = byte(0) == ' ', s1 = byte(1) == ' ';
    const unsigned aligned = (d2 <= 9) & (s1 | (d1 <= 9)) & (s0 | (d0 <= 9)) & (s0 | (s1 ^ 1));
    if (aligned != 0) return static_cast<std::int32_t>(d0 * 100 * (s0 ^ 1) + d1 * 10 * (s1 ^ 1) + d2);
  }
  std::size_t at = 0;
  while (at < code_text.size() && code_text[at] == ' ') ++at;
  const std::size_t first_digit = at;
  std::int32_t code = 0;
  for (; at < code_text.size() && at - first_digit < 9; ++at) {
    const unsigned digit = static_cast<unsigned char>(code_text[at]) - '0';
    if (digit > 9) break;
    code = code * 10 + static_cast<std::int32_t>(digit);
  }
  if (at == code_text.size() && at > first_digit) return code;
  return LenientGroupCodeOf(code_text);
}

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_GROUP_CODE_H_
