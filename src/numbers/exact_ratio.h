#ifndef VELUNOR_NUMBERS_EXACT_RATIO_H_
#define VELUNOR_NUMBERS_EXACT_RATIO_H_

#include <cstdint>

namespace velunor {

// A ratio of two whole numbers, by which lengths are scaled from one unit into another.
struct Ratio {
  std::uint64_t numerator = 1;
  std::uint64_t denominator = 1;
};

// a/b divided by c/d, in lowest terms, for numerators and denominators below 2^64. A ratio whose
// lowest terms do not fit in 63 bits (a parsec in angstroms) has both halved until they do: it is
// then right to 18 digits, no longer exact.
Ratio Divided(Ratio a, Ratio c);

// `value` times the ratio, rounded once to the nearest double (ties to even), where the ratio's
// numerator and denominator are at most 2^53; beyond that, or where the product leaves the
// normal range of doubles, rounded as value * numerator / denominator in doubles.
double ScaledByRatio(double value, Ratio ratio);

}  // namespace velunor

#endif  // VELUNOR_NUMBERS_EXACT_RATIO_H_
