#ifndef VELUNOR_READER_GROUP_CODE_H_
#define VELUNOR_READER_GROUP_CODE_H_

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace velunor {

// The code that an empty code line gives: no code at all, as opposed to code 0.
constexpr std::int32_t kNoGroupCode = -1;
// The code of a number that does not fit in 32 bits (signed), decimal or hexadecimal. It is
// negative, so never a code that the conversion reacts to.
constexpr std::int32_t kGroupCodeOutOfRange = std::numeric_limits<std::int32_t>::min();

namespace group_code_internal {

// By the kinds of the bytes of a code text: for each byte its digit value 0-9, kSpace or
// kOther, and for the kinds of the first two bytes of a three-byte code the value they add
// (hundreds and tens), or -1 when they are not leading spaces and digits. In group_code.cpp.
inline constexpr int kSpace = 10;
inline constexpr int kByteKindCount = 12;
extern const std::array<std::int8_t, 256> kByteKinds;
extern const std::array<std::int16_t, kByteKindCount * kByteKindCount> kAlignedPrefixes;

// Every text GroupCodeOf does not take inline: other lengths, signs, hexadecimal, blanks.
std::int32_t GroupCodeOfOtherText(std::string_view code_text);

}  // namespace group_code_internal

// The group code of a code line, converted leniently, never failing:
// - the empty text gives kNoGroupCode;
// - leading spaces (not tabs) are skipped, then come "+" or "-" and decimal digits, or a
//   hexadecimal number after "$", "x", "X", "0x" or "0X", or plain decimal digits;
// - a NUL byte ends the text (and a text that holds one takes the general conversion, which
//   decides what every faster path gives);
// - when a byte that is not a digit of the number stops the conversion, or the text ends right
//   after the sign or the prefix, the result is the value of the digits before it, without the
//   sign (0 when there were none). So " 10" and "10 " give 10, "-10" gives -10, "-10 " gives
//   10, "   " gives 0 and "\t10" gives 0.
// The scan asks for the code of every pair, so the form nearly every writer uses, right-aligned
// in three columns, is converted inline, by two table look-ups rather than by branches on the
// bytes (the count of leading spaces changes from pair to pair).
inline std::int32_t GroupCodeOf(std::string_view code_text) {
  using namespace group_code_internal;
  if (code_text.size() == 3) {
    const auto kind = [&](std::size_t i) {
      return kByteKinds[static_cast<unsigned char>(code_text[i])];
    };
    const int units = kind(2);
    const int leading =
        kAlignedPrefixes[static_cast<std::size_t>(kind(0) * kByteKindCount + kind(1))];
    if (leading >= 0 && units <= 9) return leading + units;
  }
  return GroupCodeOfOtherText(code_text);
}

// Whether GroupCodeOf(code_text) is 0. A code whose first byte after up to two leading spaces
// is a digit 1 to 9 is decided at once: its conversion starts with that digit, so it is not 0
// (or beyond 32 bits, which is not 0 either). Nearly every code that is not 0 is written so.
// Every other text is converted.
inline bool IsGroupCodeZero(std::string_view code_text) {
  const auto nonzero_digit = [](char c) { return static_cast<unsigned char>(c - '1') <= 8; };
  std::size_t at = 0;
  while (at < 2 && at < code_text.size() && code_text[at] == ' ') ++at;
  if (at < code_text.size() && nonzero_digit(code_text[at])) return false;
  return GroupCodeOf(code_text) == 0;
}

}  // namespace velunor

#endif  // VELUNOR_READER_GROUP_CODE_H_
