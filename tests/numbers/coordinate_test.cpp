#include "numbers/coordinate.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace velunor {
namespace {

std::string Format(double x, char separator = '.') {
  char text[kCoordinateRoom];
  return std::string(text, FormatCoordinate(x, separator, text));
}

std::string Bits(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", x);
  return text;
}

struct ValueCase {
  std::string text;
  double value;
};

const double kInf = std::numeric_limits<double>::infinity();

const ValueCase kValueCases[] = {
    {"12.5", 12.5},
    {"   12.5", 12.5},
    {"12.5 ", 0},
    {"\t5", 0},
    {std::string("12\0"
                 "9x",
                 5),
     12},
    {"+3", 3},
    {"-3.75", -3.75},
    {"-0", -0.0},
    {".5", 0.5},
    {"5.", 5},
    {".", 0},
    {"-.", -0.0},
    {"E5", 0},
    {"1.e5", 100000},
    {"1.5E+02", 150},
    {"1.5e2", 150},
    {"1.500", 1.5},
    // Malformed texts give +0.
    {"", 0},
    {"   ", 0},
    {"-", 0},
    {"+", 0},
    {"1e", 0},
    {"1e+", 0},
    {"1,5", 0},
    {"1.2.3", 0},
    // Bytes next to the digits, also where eight characters are taken at once.
    {"1234567:", 0},
    {"12345678/", 0},
    {"1.2345678?", 0},
    {"9876543210.5", 9876543210.5},
    // Runs of digits that end with the text, eight characters or fewer before its end.
    {"1.2345678", 1.2345678},
    {"12345678", 12345678},
    {"-98.7654321", -98.7654321},
    {"0.1", 0.1},
    {"1E5.5", 0},
    {"E", 0},
    {"e", 0},
    {"+-1", 0},
    {"1\n", 0},
    {"0x10", 0},
    {"1 2", 0},
    // The edges of the double range.
    {"1e-400", 0},
    {"-1e-400", -0.0},
    {"4.9e-324", 0x1p-1074},
    {"2.2250738585072014e-308", DBL_MIN},
    {"1.7976931348623157e308", DBL_MAX},
    {"1e5120", kInf},
    {"-1e5120", -kInf},
    {"0e5120", kInf},
    {"1e-5120", 0},
    {"1e99999999999999999999", kInf},
    {"1e-99999999999999999999", 0},
    {"0e-99999999999999999999", 0},
    {"-0e99999999999999999999", -kInf},
    // Longer texts than a double holds, rounded through the working format.
    // One unit above the nearest double 0x1.9d2694192c637p-1.
    {"0.8069349556664695", 0x1.9d2694192c638p-1},
    {"12345678901234567890123", 1.2345678901234568e22},
    {"0.000000000000000000000000000001", 1e-30},
    {"1" + std::string(30, '0') + "e-30", 1},
};

TEST(CoordinateOf, ConvertsValueTexts) {
  for (const auto& c : kValueCases) {
    const double got = CoordinateOf(c.text);
    EXPECT_EQ(Bits(got), Bits(c.value)) << '"' << c.text << '"';
  }
}

TEST(CoordinateOf, RaisesOverflowWhereTheValueLeavesTheRange) {
  const std::string many_digits(5000, '9');
  for (const std::string& text : std::initializer_list<std::string>{
           "1.8e308", "-1.8e308", "1e400", "1e5119", "1.7976931348623159e308", "0.1e5120",
           many_digits, many_digits + "x", "1" + std::string(4935, '0') + "e-4935"}) {
    EXPECT_THROW(CoordinateOf(text), CoordinateOverflow) << text.substr(0, 40);
  }
  // Values that round down to the largest double do not overflow.
  EXPECT_EQ(CoordinateOf("1.7976931348623158e308"), DBL_MAX);
}

struct FormatCase {
  double x;
  const char* point_text;
  const char* comma_text;
};

const FormatCase kFormatCases[] = {
    {0.0, "0", "0"},
    {-0.0, "0", "0"},
    {2.5, "2.5", "2,5"},
    {-3.75, "-3.75", "-3,75"},
    {150, "150", "150"},
    {0.1, "0.1", "0,1"},
    {0.0001, "0.0001", "0,0001"},
    {0.000123, "0.000123", "0,000123"},
    {0.00001, "1E-5", "1E-5"},
    {1.5e-7, "1.5E-7", "1,5E-7"},
    {1e14, "100000000000000", "100000000000000"},
    {123456789012345, "123456789012345", "123456789012345"},
    {1e15, "1E15", "1E15"},
    {1.5e15, "1.5E15", "1,5E15"},
    {999999999999999.9, "1E15", "1E15"},
    {1000000000000005, "1.00000000000001E15", "1,00000000000001E15"},
    {123456789012344.5, "123456789012345", "123456789012345"},
    {99999.99999999999, "100000", "100000"},
    {0.30000000000000004, "0.3", "0,3"},
    {12.07460430782535, "12.0746043078254", "12,0746043078254"},
    {DBL_MAX, "1.79769313486232E308", "1,79769313486232E308"},
    {0x1p-1074, "4.94065645841247E-324", "4,94065645841247E-324"},
    {9.99e-206, "9.99E-206", "9,99E-206"},
    {kInf, "INF", "INF"},
    {-kInf, "INF", "INF"},
    // Exponents whose estimate is corrected: 10^-264 and 10^-205 sit inside a binade.
    {1e-264, "1E-264", "1E-264"},
    {9.5e-265, "9.5E-265", "9,5E-265"},
    {1e-205, "1E-205", "1E-205"},
    {9.9e-206, "9.9E-206", "9,9E-206"},
    {1e205, "1E205", "1E205"},
    {1e264, "1E264", "1E264"},
    {-1234.5, "-1234.5", "-1234,5"},
    {0.001, "0.001", "0,001"},
    {1e-4 * 0.99999, "9.9999E-5", "9,9999E-5"},
};

TEST(FormatCoordinate, WritesFifteenDigitsInPlainOrScientificForm) {
  for (const auto& c : kFormatCases) {
    EXPECT_EQ(Format(c.x, '.'), c.point_text) << Bits(c.x);
    EXPECT_EQ(Format(c.x, ','), c.comma_text) << Bits(c.x);
    EXPECT_LE(Format(c.x).size(), kMaxCoordinateText);
  }
}

// Texts of more than 15 digits: the working format's rounding decides the last digit written.
TEST(FormatCoordinate, WritesTheDigitsThatTheWorkingFormatGives) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.8069349556664695", "0.80693495566647"},
      {"6.469415082073915e-3", "0.00646941508207391"},
      {"2.597126638911905e6", "2597126.6389119"},
  };
  for (const auto& [text, written] : cases) EXPECT_EQ(Format(CoordinateOf(text)), written) << text;
}

// The shortest text of 0.d1...dn * 10^e in the notation FormatCoordinate writes.
std::string ExpectedText(const std::string& digits, int e) {
  const int n = static_cast<int>(digits.size());
  if (e > 15 || e < -3) {
    std::string text = digits.substr(0, 1);
    if (n > 1) text += "." + digits.substr(1);
    return text + "E" + std::to_string(e - 1);
  }
  if (e <= 0) return "0." + std::string(-e, '0') + digits;
  if (n <= e) return digits + std::string(e - n, '0');
  return digits.substr(0, e) + "." + digits.substr(e);
}

// A text of the value 0.d1...dn * 10^e, in a randomly chosen but equivalent spelling.
std::string SpelledText(const std::string& digits, int e, std::mt19937_64& random) {
  switch (random() % 3) {
    case 0:  // d1.d2...dn e(E-1)
      return digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(e - 1);
    case 1:  // integer digits and an exponent
      return digits + "E" + std::to_string(e - static_cast<int>(digits.size()));
    default:  // .d1...dn e E, with trailing zeros in the fraction
      return "." + digits + "000" + (e >= 0 ? "e+" : "e") + std::to_string(e);
  }
}

TEST(FormatCoordinate, RoundTripsEveryTextOfAtMostFifteenDigits) {
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 1'000'000; ++i) {
    const int n = 1 + static_cast<int>(random() % 15);
    std::string digits;
    for (int d = 0; d < n; ++d) digits += static_cast<char>('0' + random() % 10);
    digits[0] = static_cast<char>('1' + random() % 9);
    while (digits.back() == '0') digits.pop_back();
    const int e = -306 + static_cast<int>(random() % (308 + 306 + 1));
    const std::string text = SpelledText(digits, e, random);
    const double x = CoordinateOf(text);
    const std::string expected = ExpectedText(digits, e);
    ASSERT_EQ(Format(x), expected) << text;
    ASSERT_EQ(Format(-x), "-" + expected) << text;
    ASSERT_EQ(CoordinateOf("-" + text), -x) << text;
  }
}

// Every scale of the working range against the C library's correctly rounded 10^n: the three
// rounded factors and the three roundings of the steps stay within a few units in the last place,
// so a factor taken from the wrong place of a table shows at once.
TEST(ScaleByPowerOfTen, IsTenToTheNWithinTheRoundingsOfItsSteps) {
  for (int n = -4950; n <= 4932; ++n) {
    const Working expected = std::strtold(("1e" + std::to_string(n)).c_str(), nullptr);
    const Working unit =
        std::nextafter(expected, std::numeric_limits<Working>::infinity()) - expected;
    ASSERT_LE(std::fabs(ScaleByPowerOfTen(1.0L, n) - expected), 6 * unit) << "10^" << n;
  }
}

// Bit for bit, the steps the scale is defined by: the value times (or divided by) 10^(|n| mod
// 32), then 10^(32 j), then 10^(512 k), each factor the C library's correctly rounded power and
// each step rounded to the working format. A value with a full significand makes every step round.
TEST(ScaleByPowerOfTen, TakesItsStepsBitForBit) {
  const auto power = [](int n) {
    return std::strtold(("1e" + std::to_string(n)).c_str(), nullptr);
  };
  for (const Working v : {1.0L, 0xF.EDCBA98765432101p0L}) {
    for (int n = -4950; n <= 4930; ++n) {
      const int m = n < 0 ? -n : n;
      Working expected = v;
      for (const int factor : {m % 32, 32 * ((m / 32) % 16), 512 * (m / 512)}) {
        expected = n > 0 ? expected * power(factor) : expected / power(factor);
      }
      ASSERT_EQ(ScaleByPowerOfTen(v, n), expected) << v << " 10^" << n;
    }
  }
}

TEST(ScaleByPowerOfTen, EdgesOfTheRange) {
  EXPECT_EQ(ScaleByPowerOfTen(3.0L, 0), 3.0L);
  EXPECT_EQ(ScaleByPowerOfTen(-2.0L, 5120), std::numeric_limits<Working>::infinity());
  EXPECT_EQ(ScaleByPowerOfTen(0.0L, 5120), std::numeric_limits<Working>::infinity());
  EXPECT_FALSE(std::signbit(ScaleByPowerOfTen(-2.0L, -5120)));
  EXPECT_THROW(ScaleByPowerOfTen(1.0L, 4933), CoordinateOverflow);
  EXPECT_EQ(ScaleByPowerOfTen(0.0L, 5119), 0.0L);
}

}  // namespace
}  // namespace velunor
