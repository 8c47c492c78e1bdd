#include "numbers/coordinate.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "numbers/decimal_exponent.h"

namespace velunor {
namespace {

constexpr std::int64_t kInfiniteScale = 5120;
// Exponent digits beyond this add nothing: every scale this large is already infinite or zero.
constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;
// Largest accumulator for which acc * 10 + 9 still fits in 64 bits. Below it the digit loop
// runs on integers, which the working format holds exactly, so the result is bit for bit that
// of the working-format loop.
constexpr std::uint64_t kExactAccumulatorLimit = (UINT64_MAX - 9) / 10;

Working Checked(Working result) {
  if (std::isinf(result)) throw CoordinateOverflow();
  return result;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsTextEnd(std::string_view text, std::size_t at) {
  return at == text.size() || text[at] == '\0';
}

struct Mantissa {
  Working value = 0;
  std::int64_t fraction_digits = 0;
};

// Digits are handled as text a word at a time, the first character in the lowest byte.
static_assert(std::endian::native == std::endian::little);

constexpr std::uint64_t kEachByte = 0x01010101'01010101;
constexpr std::uint64_t kZeroDigits = 0x30 * kEachByte;  // "00000000"

// The eight characters of `text` from `at`, in a text of at least eight; past the text's end come
// zero bytes, which are not digits. Near the end the text's last eight bytes are read and shifted
// down, so nothing beyond the text is read.
std::uint64_t EightCharactersAt(std::string_view text, std::size_t at) {
  std::uint64_t word = 0;
  const std::size_t left = text.size() - at;
  if (left >= 8) {
    std::memcpy(&word, text.data() + at, 8);
    return word;
  }
  std::memcpy(&word, text.data() + text.size() - 8, 8);
  return word >> (8 * (8 - left));
}

// How many of the eight characters in `word` are digits before the first that is not.
int LeadingDigitCount(std::uint64_t word) {
  // A byte is a digit when its high half is 3, also after adding 6 to it. A carry out of a byte
  // that is not a digit changes only bytes after it, which do not count.
  const std::uint64_t high_halves = word & (0xF0 * kEachByte);
  const std::uint64_t high_halves_plus_six = (word + 0x06 * kEachByte) & (0xF0 * kEachByte);
  const std::uint64_t not_digits =
      (high_halves ^ kZeroDigits) | (high_halves_plus_six ^ kZeroDigits);
  return not_digits == 0 ? 8 : __builtin_ctzll(not_digits) / 8;
}

// The value of the first `count` (1 to 8) characters of `word`, which are digits: they are moved
// to the top, below them come zeros, and the eight digits are combined pairwise by
// multiplications.
std::uint64_t ValueOfLeadingDigits(std::uint64_t word, int count) {
  std::uint64_t v = ((word - kZeroDigits) << (8 * (8 - count))) & (0x0F * kEachByte);
  v = (v * 10 + (v >> 8)) & 0x00FF00FF'00FF00FF;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF'0000FFFF;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFF;
}

constexpr std::uint64_t kSmallPowersOfTen[] = {1,      10,      100,      1000,     10000,
                                               100000, 1000000, 10000000, 100000000};

// The mantissa's digits as one integer, m = m * 10 + d for each digit d, every product and sum
// rounded to the working format. While m stays below 2^64 that is integer arithmetic, which the
// working format holds exactly; only longer digit strings go on in the working format.
class DigitAccumulator {
 public:
  // Takes the run of digits at `at`; returns where it ends.
  [[gnu::always_inline]] std::size_t ReadRun(std::string_view text, std::size_t at) {
    // The first 18 digits keep the integer below 10^18, within the limit: in a text of eight
    // bytes or more, they are taken eight characters at a time, without the check below.
    while (text.size() >= 8 && at < text.size() && unchecked_digits_left_ >= 8) {
      const std::uint64_t word = EightCharactersAt(text, at);
      const int digits = LeadingDigitCount(word);
      if (digits > 0) {
        exact_ = exact_ * kSmallPowersOfTen[digits] + ValueOfLeadingDigits(word, digits);
      }
      at += static_cast<std::size_t>(digits);
      unchecked_digits_left_ -= static_cast<std::size_t>(digits);
      if (digits < 8) return at;
    }
    for (; at < text.size(); ++at) {
      const unsigned digit = static_cast<unsigned char>(text[at]) - '0';
      if (digit > 9) break;
      if (exact_ <= kExactAccumulatorLimit && !wide_in_use_) {
        exact_ = exact_ * 10 + digit;
      } else {
        AddInWorkingFormat(digit);
      }
    }
    return at;
  }

  Working value() const { return wide_in_use_ ? wide_ : static_cast<Working>(exact_); }

 private:
  void AddInWorkingFormat(unsigned digit) {
    if (!wide_in_use_) {
      wide_ = static_cast<Working>(exact_);
      wide_in_use_ = true;
    }
    const Working product = Checked(wide_ * 10);
    wide_ = Checked(product + digit);
  }

  std::uint64_t exact_ = 0;
  std::size_t unchecked_digits_left_ = 18;
  Working wide_ = 0;
  bool wide_in_use_ = false;
};

// Reads digits [. digits] from `at`; both runs may be empty.
Mantissa ReadMantissa(std::string_view text, std::size_t& at) {
  DigitAccumulator digits;
  at = digits.ReadRun(text, at);
  Mantissa mantissa;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fraction_start = at + 1;
    at = digits.ReadRun(text, fraction_start);
    mantissa.fraction_digits = static_cast<std::int64_t>(at - fraction_start);
  }
  mantissa.value = digits.value();
  return mantissa;
}

// Reads "E" or "e", an optional sign and at least one digit. False when that form is broken.
bool ReadExponent(std::string_view text, std::size_t& at, std::int64_t& exponent) {
  exponent = 0;
  if (at == text.size() || (text[at] != 'E' && text[at] != 'e')) return true;
  ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const std::size_t first_digit = at;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    if (exponent < kExponentCap) exponent = exponent * 10 + (text[at] - '0');
  }
  if (negative) exponent = -exponent;
  return at > first_digit;
}

// The integer of step 6 has eighteen digits: it stays below this.
constexpr std::int64_t kEighteenDigitsEnd = 1'000'000'000'000'000'000;

// v rounded to an integer, ties to even, for 0 <= v < 2^63. Between 2^63 and 2^64 the working
// format holds exactly the integers, so adding 2^63 rounds v as wanted, and the sum's 64-bit
// significand (the first eight bytes of the x87 format) is then that integer plus 2^63.
std::int64_t RoundToInteger(Working v) {
  const Working shifted = v + 0x1p63L;
  std::uint64_t significand = 0;
  std::memcpy(&significand, &shifted, sizeof significand);
  return static_cast<std::int64_t>(significand - (std::uint64_t{1} << 63));
}

// The integer e2 with 2^e2 <= magnitude < 2^(e2+1), for a finite magnitude above 0; for a
// subnormal double, its true exponent.
int BinaryExponent(double magnitude) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>(bits >> 52);
  if (biased != 0) return biased - 1023;
  return 63 - __builtin_clzll(bits) - 1074;
}

constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of `value`, which has `count` of them (at most 8), at `out`.
void WriteDigits(std::uint32_t value, int count, char* out) {
  int i = count;
  for (; i >= 2; i -= 2) {
    std::memcpy(out + i - 2, kTwoDigits + 2 * (value % 100), 2);
    value /= 100;
  }
  if (i == 1) out[0] = static_cast<char>('0' + value);
}

constexpr int kSignificantDigits = 15;  // the most that a coordinate is written with
// The fifteen digits of step 7 stay below this, unless the rounding carries into a sixteenth.
constexpr std::uint64_t kSignificantDigitsEnd = 1'000'000'000'000'000;
// The size of every copy of digits: at least the fifteen, and a whole vector.
constexpr std::size_t kDigitCopy = 16;

// How many of the fifteen digits at `digits` remain when the trailing '0's are dropped; the first
// is never '0'. Looks at two overlapping words of eight digits at once.
int SignificantDigitCount(const char* digits) {
  std::uint64_t front = 0;
  std::uint64_t back = 0;
  std::memcpy(&front, digits, 8);
  std::memcpy(&back, digits + 7, 8);
  // Little-endian: the last digit that is not '0' is the highest byte that is not zero.
  const auto last_byte = [](std::uint64_t word) { return (63 - __builtin_clzll(word)) / 8; };
  front ^= kZeroDigits;
  back ^= kZeroDigits;
  return back != 0 ? 8 + last_byte(back) : 1 + last_byte(front);
}

// Whether (x * multiplier) >> shift is x / divisor for every x below `below`: a division by a
// multiplication, checked over its whole domain when the program is built.
constexpr bool DividesByMultiplication(std::uint64_t multiplier, int shift, std::uint64_t divisor,
                                       std::uint64_t below) {
  for (std::uint64_t x = 0; x < below; ++x) {
    if (((x * multiplier) >> shift) != x / divisor) return false;
  }
  return true;
}
// Each product stays within its lane: below 2^32 for four digits, below 2^16 for two.
static_assert(DividesByMultiplication(10486, 20, 100, 10'000) &&
              9'999 * 10486 < (std::uint64_t{1} << 32));
static_assert(DividesByMultiplication(103, 10, 10, 100) && 99 * 103 < (1 << 16));

// The eight decimal digits of value < 10^8 as text in one word, the first digit in the lowest
// byte: split into halves of four digits, then pairs, then digits, each split done for all lanes
// at once by a multiplication that divides (x * 10486 >> 20 is x / 100 below 10^4, x * 103 >> 10
// is x / 10 below 100).
std::uint64_t EightDigitText(std::uint32_t value) {
  std::uint64_t x = (value / 10000) | (std::uint64_t{value % 10000} << 32);
  const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F'0000007F;
  x = ((x - hundreds * 100) << 16) | hundreds;
  const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F'000F000F;
  x = ((x - tens * 10) << 8) | tens;
  return x | kZeroDigits;
}

// Writes the sixteen digits of value < 10^16 at `out`, with leading zeros.
void WriteSixteenDigits(std::uint64_t value, char* out) {
  const std::uint64_t front = EightDigitText(static_cast<std::uint32_t>(value / 100'000'000));
  const std::uint64_t back = EightDigitText(static_cast<std::uint32_t>(value % 100'000'000));
  std::memcpy(out, &front, 8);
  std::memcpy(out + 8, &back, 8);
}

// ScaleByPowerOfTen for the scales of more than one step.
[[gnu::noinline]] Working ScaleByPowerOfTenInSteps(Working v, std::int64_t n) {
  if (n >= kInfiniteScale) return HUGE_VALL;
  if (n <= -kInfiniteScale) return 0.0L;
  const std::int64_t m = n < 0 ? -n : n;
  const std::int64_t thirty_twos = (m / 32) % 16;
  const std::int64_t five_twelves = m / 512;
  if (n > 0) {
    v = Checked(v * kPowersOfTenUnits[m % 32]);
    if (thirty_twos != 0) v = Checked(v * kPowersOfTenThirtyTwos[thirty_twos]);
    if (five_twelves != 0) v = Checked(v * kPowersOfTenFiveTwelves[five_twelves]);
  } else {
    v = v / kPowersOfTenUnits[m % 32];
    if (thirty_twos != 0) v = v / kPowersOfTenThirtyTwos[thirty_twos];
    if (five_twelves != 0) v = v / kPowersOfTenFiveTwelves[five_twelves];
  }
  return v;
}

// ScaleByPowerOfTen, inline for the scales below 32: the one step that nearly every coordinate
// takes.
[[gnu::always_inline]] inline Working Scale(Working v, std::int64_t n) {
  if (n == 0) return v;
  if (n > 0 && n < 32) return Checked(v * kPowersOfTenUnits[n]);
  if (n < 0 && n > -32) return v / kPowersOfTenUnits[-n];
  return ScaleByPowerOfTenInSteps(v, n);
}

}  // namespace

Working ScaleByPowerOfTen(Working v, std::int64_t n) { return Scale(v, n); }

double CoordinateOf(std::string_view text) {
  // Step 1: a NUL byte ends the text. No step reads past a NUL, since it is neither a digit nor
  // any other byte of a number; the text ends wherever IsTextEnd says so.
  // Steps 2 to 4: leading spaces, the sign, and something must follow.
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (IsTextEnd(text, at)) return 0.0;
  // Step 5: the mantissa as one integer and the count k of its fraction digits; an overflow
  // here is raised even when the text turns out malformed further on.
  const Mantissa mantissa = ReadMantissa(text, at);
  // Steps 6 and 7: the exponent x, and nothing may be left over.
  std::int64_t exponent = 0;
  if (!ReadExponent(text, at, exponent) || !IsTextEnd(text, at)) return 0.0;
  // Step 8: scale by 10^(x - k) and apply the sign.
  Working v = Scale(mantissa.value, exponent - mantissa.fraction_digits);
  if (negative) v = -v;
  // Step 9: one rounding to binary64; gradual underflow, but no finite value may become infinite.
  const double result = static_cast<double>(v);
  if (std::isinf(result) && !std::isinf(v)) throw CoordinateOverflow();
  return result;
}

std::size_t FormatCoordinate(double x, char separator, char* out) {
  // Step 1: zeros and infinities.
  if (x == 0) {
    out[0] = '0';
    return 1;
  }
  if (std::isinf(x)) {
    std::memcpy(out, "INF", 3);
    return 3;
  }
  // Steps 2 and 3: the binary exponent of a = |x| and the decimal exponent E, so that
  // 10^(E-1) <= a < 10^E, or one below that (corrected in step 5).
  const double magnitude = std::fabs(x);
  const int e2 = BinaryExponent(magnitude);
  int decimal_exponent = DecimalExponentEstimate(e2);
  if (PowerOfTenExceeds(e2, magnitude)) --decimal_exponent;
  // Steps 4 to 6: eighteen digits D of a as an integer.
  std::int64_t y = RoundToInteger(Scale(magnitude, 18 - decimal_exponent));
  if (y >= kEighteenDigitsEnd) {
    y = RoundToInteger(static_cast<Working>(y) / 10);
    ++decimal_exponent;
  }
  const auto eighteen = static_cast<std::uint64_t>(y);
  // Step 7: round half up at the fifteenth digit, then drop trailing zeros.
  std::uint64_t digits = (eighteen + 500) / 1000;
  if (digits == kSignificantDigitsEnd) {
    digits = kSignificantDigitsEnd / 10;  // the digit 1, and zeros dropped below
    ++decimal_exponent;
  }
  // The digits, then zeros: the text is put together by copies of one fixed size, which need no
  // calls and no branches on the count, and may copy zeros past the text's end.
  char text[1 + kSignificantDigits + kDigitCopy];
  WriteSixteenDigits(digits, text);
  std::memset(text + 1 + kSignificantDigits, '0', kDigitCopy);
  const char* const significant = text + 1;  // after the leading zero of sixteen digits
  const int count = SignificantDigitCount(significant);
  // Step 8: the text.
  char* p = out;
  *p = '-';
  p += x < 0 ? 1 : 0;
  if (decimal_exponent > 15 || decimal_exponent < -3) {
    *p++ = significant[0];
    *p = separator;
    std::memcpy(p + 1, significant + 1, kDigitCopy);
    p += count > 1 ? count : 0;
    *p++ = 'E';
    int exponent = decimal_exponent - 1;
    if (exponent < 0) {
      *p++ = '-';
      exponent = -exponent;
    }
    const int exponent_digits = exponent >= 100 ? 3 : exponent >= 10 ? 2 : 1;
    WriteDigits(static_cast<std::uint32_t>(exponent), exponent_digits, p);
    p += exponent_digits;
  } else if (decimal_exponent <= 0) {
    std::memcpy(p, "0.000", 5);
    p[1] = separator;
    p += 2 - decimal_exponent;
    std::memcpy(p, significant, kDigitCopy);
    p += count;
  } else {
    // The whole part: its digits beyond the significant ones are the zeros after them.
    const int whole = decimal_exponent;
    std::memcpy(p, significant, kDigitCopy);
    p += whole;
    *p = separator;
    std::memcpy(p + 1, significant + whole, kDigitCopy);
    p += count > whole ? 1 + count - whole : 0;
  }
  return static_cast<std::size_t>(p - out);
}

}  // namespace velunor
