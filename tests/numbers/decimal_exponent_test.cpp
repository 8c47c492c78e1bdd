/*
 * Compares the decimal exponent estimate and the bounds that correct it with exact big integers,
 * so that no rounding in the reference can hide a wrong result. The first test walks the binary
 * exponents and pins down where the estimate misses the floor of the logarithm. The second checks
 * the bounds for the two negative misses, -877 and -681, where the double's own value has to
 * decide.
 */
#include "numbers/decimal_exponent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "big_integer.h"

namespace velunor {
namespace {

using testing::BigInteger;

// Whether 10^q <= 2^e2, exactly.
bool PowerOfTenAtMostPowerOfTwo(int q, int e2) {
  // Multiply both sides by 10^max(-q,0) * 2^max(-e2,0) to compare integers.
  const int ten_left = q >= 0 ? q : 0, ten_right = q < 0 ? -q : 0;
  // For q = -1 and e2 = -3 this compares 1 * 2^3 = 8 with 10 * 1 = 10, so 0.1 <= 0.125 holds.
  const int two_left = e2 < 0 ? -e2 : 0, two_right = e2 >= 0 ? e2 : 0;
  const BigInteger left = BigInteger::PowerOfTen(ten_left).ShiftedLeft(two_left);
  const BigInteger right = BigInteger::PowerOfTen(ten_right).ShiftedLeft(two_right);
  return Compare(left, right) <= 0;
}

TEST(DecimalExponentEstimate, MatchesFloorOfLog10OverTheDoubleRangeExceptFourExponents) {
  for (int e2 = -1074; e2 <= 1023; ++e2) {
    const int estimate = DecimalExponentEstimate(e2) - 1;
    // The exact floor(e2 * log10(2)) is the q with 10^q <= 2^e2 < 10^(q+1).
    const bool at_most = PowerOfTenAtMostPowerOfTwo(estimate, e2);
    const bool next_above = !PowerOfTenAtMostPowerOfTwo(estimate + 1, e2);
    // 10^-264 lies between 2^-877 and 2^-876, so the floor at -877 is -265 while the estimate
    // gives -264.
    if (e2 == -877 || e2 == -681) {
      EXPECT_FALSE(at_most) << "one too high at e2 = " << e2;
      EXPECT_TRUE(PowerOfTenAtMostPowerOfTwo(estimate - 1, e2));
    } else if (e2 == 681 || e2 == 877) {
      EXPECT_TRUE(at_most);
      EXPECT_FALSE(next_above) << "one too low at e2 = " << e2;
    } else {
      EXPECT_TRUE(at_most && next_above) << "e2 = " << e2;
    }
  }
}

// a = m * 2^k compared with 10^-p, exactly: the sign of a - 10^-p.
int CompareWithNegativePowerOfTen(double a, int p) {
  int exponent = 0;
  const double fraction = std::frexp(a, &exponent);
  // A double has at most 53 significant bits, so the scaled fraction is whole and the cast loses
  // nothing.
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int k = exponent - 53;  // negative here
  return Compare(BigInteger(m).Times(BigInteger::PowerOfTen(p)), BigInteger::PowerOfTwo(-k));
}

TEST(PowerOfTenExceeds, BoundsAreTheSmallestDoublesAboveThePowers) {
  for (const auto& [bound, p, e2] :
       {std::tuple{kSmallestAbove1em264, 264, -877}, std::tuple{kSmallestAbove1em205, 205, -681}}) {
    EXPECT_EQ(std::ilogb(bound), e2);
    EXPECT_GT(CompareWithNegativePowerOfTen(bound, p), 0);
    EXPECT_LT(CompareWithNegativePowerOfTen(std::nextafter(bound, 0.0), p), 0);
    EXPECT_FALSE(PowerOfTenExceeds(e2, bound));
    EXPECT_TRUE(PowerOfTenExceeds(e2, std::nextafter(bound, 0.0)));
    // 2^e2 is the lowest value with this binary exponent, so it lies below the power too.
    EXPECT_TRUE(PowerOfTenExceeds(e2, std::ldexp(1.0, e2)));
  }
}

}  // namespace
}  // namespace velunor
