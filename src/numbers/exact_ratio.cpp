#include "numbers/exact_ratio.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace velunor {
namespace {

__extension__ using Wide = unsigned __int128;

constexpr std::uint64_t kLargestExact = std::uint64_t{1} << 53;

// Whether a + b, two doubles added exactly, is above, at (0) or below `threshold`.
int CompareSum(double a, double b, double threshold) {
  const double sum = a + b;
  const double b_part = sum - a;
  const double error = (a - (sum - b_part)) + (b - b_part);  // sum + error == a + b exactly
  if (sum != threshold) return sum > threshold ? 1 : -1;
  return error > 0 ? 1 : error < 0 ? -1 : 0;
}

bool IsEven(double value) { return std::fmod(std::ldexp(value, -std::ilogb(value) + 52), 2) == 0; }

}  // namespace

Ratio Divided(Ratio a, Ratio c) {
  Wide numerator = Wide{a.numerator} * c.denominator;
  Wide denominator = Wide{a.denominator} * c.numerator;
  Wide x = numerator, y = denominator;
  while (y != 0) x = std::exchange(y, x % y);
  numerator /= x;
  denominator /= x;
  int exponent = 0;
  for (; numerator >> 63 != 0; ++exponent) numerator = (numerator + 1) / 2;
  for (; denominator >> 63 != 0; --exponent) denominator = (denominator + 1) / 2;
  return {static_cast<std::uint64_t>(numerator), static_cast<std::uint64_t>(denominator), exponent};
}

double ScaledByRatio(double value, Ratio ratio) {
  const double p = static_cast<double>(ratio.numerator);
  const double q = static_cast<double>(ratio.denominator);
  if (ratio.exponent != 0) return std::ldexp(value * p / q, ratio.exponent);
  if (ratio.denominator == 1) return value * p;
  if (ratio.numerator == 1) return value / q;
  const double product = value * p;
  const bool exact_ratio = ratio.numerator <= kLargestExact && ratio.denominator <= kLargestExact;
  if (!exact_ratio || !std::isnormal(product) || std::fabs(product) > 0x1p1000 ||
      std::fabs(product) < 0x1p-900) {
    return product / q;
  }
  // value * p == product + low exactly; the quotient is then at most one step from the nearest.
  const double low = std::fma(value, p, -product);
  double quotient = product / q;
  for (int step = 0; step < 2; ++step) {
    // What is left of the exact product over the quotient: rest + low, with rest exact.
    const double rest = std::fma(-quotient, q, product);
    const double up = std::nextafter(quotient, std::numeric_limits<double>::infinity());
    const double down = std::nextafter(quotient, -std::numeric_limits<double>::infinity());
    // Half of each step, times q: exact, a step being a power of two.
    const int above = CompareSum(rest, low, (up - quotient) * q / 2);
    const int below = CompareSum(-rest, -low, (quotient - down) * q / 2);
    if (above > 0 || (above == 0 && !IsEven(quotient))) {
      quotient = up;
    } else if (below > 0 || (below == 0 && !IsEven(quotient))) {
      quotient = down;
    } else {
      break;
    }
  }
  return quotient;
}

}  // namespace velunor
