#include "numbers/decimal_rounding.h"

#include <cassert>
#include <cmath>
#include <iterator>

namespace velunor {
namespace {

// 10^0 to 10^15, each exact in a double.
constexpr double kScales[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
static_assert(std::size(kScales) == kMostDecimals + 1);

}  // namespace

double RoundToDecimals(double value, int decimals) {
  assert(decimals >= 0 && decimals <= kMostDecimals);
  const double scale = kScales[decimals];
  const double scaled = value * scale;
  // From 2^53 up the doubles about `value` are more than 10^-decimals apart, so the double
  // nearest to the rounded value is the value itself (infinities and NaN included).
  if (!(std::fabs(scaled) < 0x1p53)) return value;
  // value * scale is exactly scaled + error (a product's error is a double), and what is left over
  // the nearest whole number, scaled - whole, is exact. The error is at most half a step of scaled,
  // so it decides the side only where scaled is half-way, or (from 2^52, where scaled is whole) is
  // half a unit itself.
  const double error = std::fma(value, scale, -scaled);
  double whole = std::nearbyint(scaled);  // half-way: the even one
  const double left = scaled - whole;
  if (std::fabs(left) == 0.5 && error * left > 0) {
    whole += 2 * left;  // beyond half-way
  } else if (left == 0 && std::fabs(error) == 0.5 && std::fmod(whole, 2) != 0) {
    whole += 2 * error;  // half-way: to the even one
  }
  const double rounded = whole / scale;
  return rounded == 0 ? 0.0 : rounded;
}

}  // namespace velunor
