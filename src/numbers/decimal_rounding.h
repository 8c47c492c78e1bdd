#ifndef VELUNOR_NUMBERS_DECIMAL_ROUNDING_H_
#define VELUNOR_NUMBERS_DECIMAL_ROUNDING_H_

namespace velunor {

// The most decimals a number may be rounded to.
inline constexpr int kMostDecimals = 15;

// `value` rounded to `decimals` (0 to kMostDecimals) places: the multiple of 10^-decimals nearest
// to the exact binary value, half to even, as the double nearest to it. Zero is +0; an infinity
// or a NaN is returned as it is.
double RoundToDecimals(double value, int decimals);

}  // namespace velunor

#endif  // VELUNOR_NUMBERS_DECIMAL_ROUNDING_H_
