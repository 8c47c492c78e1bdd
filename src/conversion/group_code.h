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

namespace group_code_tables {

// A byte's kind: its digit value 0-9, kSpace, or kOther.
constexpr int kSpace = 10;
constexpr int kOther = 11;
constexpr int kByteKindCount = 12;

struct ByteKinds {
  int kinds[256];
  constexpr ByteKinds() : kinds() {
    for (int b = 0; b < 256; ++b) kinds[b] = b >= '0' && b <= '9' ? b - '0' : b == ' ' ? kSpace : kOther;
  }
  constexpr int operator[](unsigned char b) const { return kinds[b]; }
};

// For the kinds of the first two bytes of a three-byte code: the value they add (hundreds and
// tens), or -1 when they are not leading spaces and digits.
struct AlignedPrefixes {
  int values[kByteKindCount * kByteKindCount];
  constexpr AlignedPrefixes() : values() {
    for (int first = 0; first < kByteKindCount; ++first) {
      for (int second = 0; second < kByteKindCount; ++second) {
        int value = -1;
        if (first == kSpace && second == kSpace) value = 0;
        if (first == kSpace && second <= 9) value = second * 10;
        if (first <= 9 && second <= 9) value = first * 100 + second * 10;
        values[first * kByteKindCount + second] = value;
      }
    }
  }
  constexpr int operator[](int index) const { return values[index]; }
};

}  // namespace group_code_tables

inline constexpr group_code_tables::ByteKinds kByteKinds;
inline constexpr group_code_tables::AlignedPrefixes kAlignedPrefixes;
inline constexpr int kByteKindCount = group_code_tables::kByteKindCount;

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
    // Right-aligned in three columns, as writers put codes: by two table look-ups rather than
    // by branches on the bytes, since the count of leading spaces changes from pair to pair.
    const auto kind = [&](int i) { return kByteKinds[static_cast<unsigned char>(code_text[i])]; };
    const int units = kind(2);
    const int leading = kAlignedPrefixes[kind(0) * kByteKindCount + kind(1)];
    if (leading >= 0 && units <= 9) return leading + units;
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
