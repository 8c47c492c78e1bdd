/*
 * Turns the text of a code line into a number, with lookup tables for three-byte codes and a
 * slower path for other text. The header's inline GroupCodeOf tries the tables first and calls
 * GroupCodeOfOtherText when they give no answer. That tries plain digits, then the lenient
 * conversion, which handles signs, hexadecimal and stray bytes. Nothing here throws, and the
 * tables are constant, so no state changes between calls.
 */
#include "reader/group_code.h"

#include <array>
#include <cstring>

namespace velunor {
namespace group_code_internal {
namespace {

// The highest kind, so it must stay below kByteKindCount: the last index of the prefix table is 11
// * 12 + 11 = 143, of 144 entries.
constexpr int kOther = 11;

constexpr std::array<std::int8_t, 256> MakeByteKinds() {
  std::array<std::int8_t, 256> kinds{};
  for (int b = 0; b < 256; ++b) {
    kinds[static_cast<std::size_t>(b)] = static_cast<std::int8_t>(b >= '0' && b <= '9' ? b - '0'
                                                                  : b == ' '           ? kSpace
                                                                                       : kOther);
  }
  return kinds;
}

// The first byte's kind picks the row and the second's the column. For " 67" the index is 10 * 12
// + 6 = 126, which holds 60, and the caller adds the 7. A digit followed by a space stays -1, so
// "1 0" goes to the general conversion, which stops at the space and gives 1.
constexpr std::array<std::int16_t, kByteKindCount * kByteKindCount> MakeAlignedPrefixes() {
  std::array<std::int16_t, kByteKindCount * kByteKindCount> values{};
  for (int first = 0; first < kByteKindCount; ++first) {
    for (int second = 0; second < kByteKindCount; ++second) {
      int value = -1;
      if (first == kSpace && second == kSpace) value = 0;
      if (first == kSpace && second <= 9) value = second * 10;
      if (first <= 9 && second <= 9) value = first * 100 + second * 10;
      values[static_cast<std::size_t>(first * kByteKindCount + second)] =
          static_cast<std::int16_t>(value);
    }
  }
  return values;
}

constexpr std::uint64_t kLargestMagnitude =
    0x80000000;  // of -2147483648; anything larger overflows

struct Digits {
  std::uint64_t value = 0;  // saturates above kLargestMagnitude
  std::size_t count = 0;
  bool reached_end = false;  // false: a byte that is no digit stopped the conversion
};

int DigitValue(char c, int base) {
  int value = 99;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  }
  return value < base ? value : -1;
}

Digits ReadDigits(std::string_view text, std::size_t at, int base) {
  Digits digits;
  for (; at < text.size(); ++at) {
    const int d = DigitValue(text[at], base);
    if (d < 0) return digits;
    digits.value = digits.value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    // Clamping keeps the next multiplication far from 64-bit overflow however many digits follow,
    // and a clamped value stays above the limit.
    if (digits.value > kLargestMagnitude) digits.value = kLargestMagnitude + 1;
    ++digits.count;
  }
  digits.reached_end = true;
  return digits;
}

std::int32_t Code(std::uint64_t magnitude, bool negative) {
  if (negative) {
    if (magnitude > kLargestMagnitude) return kGroupCodeOutOfRange;
    // Negated in 64 bits because 2147483648 has no positive 32-bit form.
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  }
  if (magnitude >= kLargestMagnitude) return kGroupCodeOutOfRange;
  return static_cast<std::int32_t>(magnitude);
}

// Number of bytes of a hexadecimal prefix at `at`, 0 when there is none.
std::size_t HexPrefixLength(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (c == '$' || c == 'x' || c == 'X') return 1;
  if (c == '0' && at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X')) return 2;
  return 0;
}

// Spaces and one to nine digits: the code written plainly, in any column. -1 for any other text.
std::int32_t PlainCode(std::string_view code_text) {
  std::size_t at = 0;
  while (at < code_text.size() && code_text[at] == ' ') ++at;
  const std::size_t first_digit = at;
  std::int32_t code = 0;
  // Nine digits make at most 999999999, which fits in 32 bits. A tenth leaves `at` short of the
  // end, so the text is refused here.
  for (; at < code_text.size() && at - first_digit < 9; ++at) {
    // Bytes below '0' wrap to large unsigned values, so one comparison rejects both sides.
    const unsigned digit = static_cast<unsigned char>(code_text[at]) - '0';
    if (digit > 9) break;
    code = code * 10 + static_cast<std::int32_t>(digit);
  }
  return at == code_text.size() && at > first_digit ? code : -1;
}

// The general conversion, for any text; it decides what every faster path must give.
std::int32_t LenientGroupCodeOf(std::string_view code_text) {
  // Tested before the cut at NUL: a text that starts with NUL gives 0, not kNoGroupCode.
  if (code_text.empty()) return kNoGroupCode;
  if (const void* nul = std::memchr(code_text.data(), '\0', code_text.size())) {
    code_text = code_text.substr(0, static_cast<const char*>(nul) - code_text.data());
  }
  std::size_t at = code_text.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0;

  bool negative = false;
  int base = 10;
  if (code_text[at] == '+' || code_text[at] == '-') {
    negative = code_text[at] == '-';
    // A sign rules out a prefix, so "-0x10" is read as decimal, stops at the x and gives 0.
    ++at;
  } else if (const std::size_t prefix = HexPrefixLength(code_text, at); prefix > 0) {
    base = 16;
    at += prefix;
  }
  const Digits digits = ReadDigits(code_text, at, base);
  // A conversion that stopped early, or found no digit at all, keeps no sign.
  const bool complete = digits.reached_end && digits.count > 0;
  return Code(digits.value, complete && negative);
}

}  // namespace

constinit const std::array<std::int8_t, 256> kByteKinds = MakeByteKinds();
constinit const std::array<std::int16_t, kByteKindCount* kByteKindCount> kAlignedPrefixes =
    MakeAlignedPrefixes();

std::int32_t GroupCodeOfOtherText(std::string_view code_text) {
  if (const std::int32_t code = PlainCode(code_text); code >= 0) return code;
  return LenientGroupCodeOf(code_text);
}

}  // namespace group_code_internal
}  // namespace velunor
