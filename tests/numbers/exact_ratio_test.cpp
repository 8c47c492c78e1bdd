// Lengths scaled by a ratio of whole numbers are rounded once, against a reference in binary128,
// where the product of a double and such a ratio's numerator is exact.

#include "numbers/exact_ratio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace velunor {
namespace {

__extension__ typedef __float128 Quad;

TEST(ScaledByRatio, RoundsOnceWhereTwoRoundingsWouldMiss) {
  std::mt19937_64 random(25);
  // Inches to millimetres and back, US survey feet to metres and back, feet to metres.
  const Ratio ratios[] = {{127, 5}, {5, 127}, {1200, 3937}, {3937, 1200}, {381, 1250}};
  int missed_by_a_factor = 0;
  for (const Ratio& ratio : ratios) {
    for (int i = 0; i < 200000; ++i) {
      double value =
          std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 60) - 82);
      if (i % 2 == 0) value = -value;
      const double exact = static_cast<double>(static_cast<Quad>(value) * ratio.numerator /
                                               static_cast<Quad>(ratio.denominator));
      ASSERT_EQ(ScaledByRatio(value, ratio), exact) << std::hexfloat << value;
      const double factor =
          static_cast<double>(ratio.numerator) / static_cast<double>(ratio.denominator);
      missed_by_a_factor += value * factor != exact;
    }
  }
  EXPECT_GT(missed_by_a_factor, 0) << "the reference would not tell the two apart";
}

TEST(Divided, GivesLowestTermsAndStaysWithin63Bits) {
  const struct {
    Ratio a, c, quotient;
  } cases[] = {
      {{254, 10000}, {1, 1000}, {127, 5}},  // inches in millimetres
      {{1, 1000}, {254, 10000}, {5, 127}},
      {{1200, 3937}, {1, 1}, {1200, 3937}},
      {{30'856'775'814'913'673, 1}, {1, 10'000'000'000}, {0, 0}},  // parsecs in angstroms: halved
  };
  for (const auto& c : cases) {
    const Ratio quotient = Divided(c.a, c.c);
    if (c.quotient.numerator == 0) {
      EXPECT_LT(quotient.numerator, std::uint64_t{1} << 63);
      EXPECT_LT(quotient.denominator, std::uint64_t{1} << 63);
      EXPECT_NEAR(std::ldexp(static_cast<double>(quotient.numerator) /
                                 static_cast<double>(quotient.denominator),
                             quotient.exponent),
                  3.0856775814913673e26, 1e12);
      continue;
    }
    EXPECT_EQ(quotient.numerator, c.quotient.numerator);
    EXPECT_EQ(quotient.denominator, c.quotient.denominator);
  }
}

}  // namespace
}  // namespace velunor
