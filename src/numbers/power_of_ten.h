#ifndef VELUNOR_NUMBERS_POWER_OF_TEN_H_
#define VELUNOR_NUMBERS_POWER_OF_TEN_H_

#include <cstdint>
#include <limits>

namespace velunor {

// The working format of every coordinate calculation: the x87 double-extended format, with a
// 64-bit significand and round to nearest, ties to even.
using Working = long double;
static_assert(std::numeric_limits<Working>::radix == 2 &&
                  std::numeric_limits<Working>::digits == 64 &&
                  std::numeric_limits<Working>::max_exponent == 16384,
              "coordinates are computed in the x87 80-bit extended format; this platform's long "
              "double is a different format and would change the digits written");

// P(n): 10^n rounded once to the working format, ties to even. P(0) to P(27) are exact.
// The scaling factors of ScaleByPowerOfTen, by the part of |n| that each one covers: P(0) to
// P(31), P(32j) for j = 1 to 15 and P(512k) for k = 1 to 9.
extern const Working kPowersOfTenUnits[32];        // P(n), n = 0..31
extern const Working kPowersOfTenThirtyTwos[16];   // P(32j), j = 0..15 (entry 0 unused)
extern const Working kPowersOfTenFiveTwelves[10];  // P(512k), k = 0..9 (entry 0 unused)

}  // namespace velunor

#endif  // VELUNOR_NUMBERS_POWER_OF_TEN_H_
