#ifndef VELUNOR_NUMBERS_EXACT_RATIO_H_
#define VELUNOR_NUMBERS_EXACT_RATIO_H_

#include <cstdint>

namespace velunor {

// A ratio of two whole numbers, by which lengths are scaled from one unit into another, times
// 2^exponent.
struct Ratio {
  std::uint64_t numerator = 1;
  std::uint64_t denominator = 1;
  int exponent = 0;
};

// a/b divided by c/d (without exponents), in lowest terms, for numerators and denominators below
// 2^64. Where a term of the quotient does not fit in 63 bits (a parsec in angstroms), its low bits
// go into the exponent: it is then right to 18 digits, no longer exact.
Ratio Divided(Ratio a, Ratio c);

// `value` times the ratio, rounded once to the nearest double (ties to even), where the ratio's
// numerator and denominator are at most 2^53 and it has no exponent; beyond that, or where the
// product leaves the normal range of doubles, rounded as value * numerator / denominator in
// doubles.
double ScaledByRatio(double value, Ratio ratio);

}  // namespace velunor

#endif  // VELUNOR_NUMBERS_EXACT_RATIO_H_
