#ifndef VELUNOR_NUMBERS_SATURATING_H_
#define VELUNOR_NUMBERS_SATURATING_H_

#include <cstdint>
#include <limits>

namespace velunor {

// Counts that stop at the largest value instead of wrapping: a count past any limit stays past it.
inline std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}
inline std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::uint64_t>::max()
                                                : product;
}

}  // namespace velunor

#endif  // VELUNOR_NUMBERS_SATURATING_H_
