/*
 * Recomputes constants of the three power-of-ten tables, which go in steps of 1, 32 and 512, with
 * exact integers and compares them bit for bit. Constant and reference are both brought to one
 * normal form, a 64-bit significand with its top bit set and a binary exponent, so equal values
 * have equal parts.
 */
#include "numbers/power_of_ten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "big_integer.h"

namespace velunor {
namespace {

using testing::BigInteger;

struct Split {
  std::uint64_t significand;
  int exponent;  // value = significand * 2^exponent
  friend bool operator==(const Split&, const Split&) = default;
};

Split SplitWorking(Working value) {
  int exponent = 0;
  const Working fraction = std::frexp(value, &exponent);
  return {static_cast<std::uint64_t>(std::ldexp(fraction, 64)), exponent - 64};
}

// 10^n rounded to 64 significant bits, ties to even, by exact integer arithmetic.
Split RoundedPowerOfTen(int n, bool& exact) {
  const BigInteger power = BigInteger::PowerOfTen(n);
  const int low = power.BitLength() - 64;
  if (low <= 0) {
    exact = true;
    // Shifting up sets the top bit: 1 becomes 2^63 * 2^-63, just as SplitWorking gives it.
    return {power.Bits64(0) << -low, low};
  }
  std::uint64_t significand = power.Bits64(low);
  const bool half = power.Bit(low - 1);
  const bool beyond_half = power.AnyBitBelow(low - 1);
  exact = !half && !beyond_half;
  if (half && (beyond_half || (significand & 1) != 0)) {
    ++significand;
    // All ones plus one wraps to 0; the rounded value 2^64 is kept as 2^63 with the exponent one
    // higher.
    if (significand == 0) return {std::uint64_t{1} << 63, low + 1};
  }
  return {significand, low};
}

TEST(PowerOfTen, EveryConstantIsTheRoundedPower) {
  std::vector<std::pair<int, Working>> powers;
  for (int n = 0; n < 32; ++n) powers.emplace_back(n, kPowersOfTenUnits[n]);
  for (int j = 1; j < 16; ++j) powers.emplace_back(32 * j, kPowersOfTenThirtyTwos[j]);
  for (int k = 1; k < 10; ++k) powers.emplace_back(512 * k, kPowersOfTenFiveTwelves[k]);
  for (const auto& [n, constant] : powers) {
    bool exact = false;
    const Split expected = RoundedPowerOfTen(n, exact);
    EXPECT_EQ(SplitWorking(constant), expected) << "10^" << n;
    // 10^n is 5^n * 2^n; 5^27 takes 63 bits, but 5^28 takes 66, more than the significand holds.
    EXPECT_EQ(exact, n <= 27) << "10^" << n << " is exact only up to 10^27";
  }
}

}  // namespace
}  // namespace velunor
