// Rounding to N decimals against the C library, which rounds the exact binary value of a double
// to N decimals (ties to even) when it prints it, and reads the text back to the nearest double.

#include "numbers/decimal_rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace velunor {
namespace {

double ByTheCLibrary(double value, int decimals) {
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  const double rounded = std::strtod(text, nullptr);
  return rounded == 0 ? 0.0 : rounded;
}

TEST(RoundToDecimals, HalfToEvenOnTheExactBinaryValue) {
  const struct {
    double value;
    int decimals;
    double rounded;
  } cases[] = {
      {0.125, 2, 0.12},    // exactly half-way: to the even one
      {0.375, 2, 0.38},    // exactly half-way: to the even one
      {2.675, 2, 2.67},    // 2.67499999999999982236431605997495353221893310546875
      {0.0005, 3, 0.001},  // 0.000500000000000000010408340855860842566471546888351440429688
      {-0.0004, 3, 0.0},   // no negative zero
      {0.799999999999996, 6, 0.8},
      {423.500013962676, 3, 423.5},
      {2.5, 0, 2.0},
      {3.5, 0, 4.0},
      {4503599627370497.0, 3, 4503599627370497.0},  // beyond 2^52, whole already
      {1e300, 15, 1e300},
  };
  for (const auto& c : cases) {
    const double rounded = RoundToDecimals(c.value, c.decimals);
    EXPECT_EQ(rounded, c.rounded) << c.value << " to " << c.decimals;
    EXPECT_FALSE(std::signbit(rounded) && rounded == 0) << c.value;
  }
  EXPECT_TRUE(std::isinf(RoundToDecimals(INFINITY, 3)));
}

TEST(RoundToDecimals, AgreesWithTheCLibraryOnEveryScale) {
  std::mt19937_64 random(15);
  for (int i = 0; i < 300000; ++i) {
    double value =
        std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 80) - 92);
    if (i % 2 == 0) value = -value;
    // Values near a half of the last decimal kept, where the rounding is decided.
    if (i % 3 == 0) value = std::nearbyint(value * 1000) / 1000 + 0.0005;
    const int decimals = static_cast<int>(random() % (kMostDecimals + 1));
    ASSERT_EQ(RoundToDecimals(value, decimals), ByTheCLibrary(value, decimals))
        << std::hexfloat << value << " to " << decimals;
  }
}

}  // namespace
}  // namespace velunor
