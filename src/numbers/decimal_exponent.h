#ifndef VELUNOR_NUMBERS_DECIMAL_EXPONENT_H_
#define VELUNOR_NUMBERS_DECIMAL_EXPONENT_H_

namespace velunor {

// floor(e2 * 19728 / 65536) + 1: the estimate of the decimal exponent E with
// 10^(E-1) <= 2^e2 < 10^E. It equals floor(e2 * log10(2)) + 1 over the whole double range
// except at e2 = -877 and -681, where it is one too high (PowerOfTenExceeds corrects it), and at
// 681 and 877, where it is one too low (the rescale by ten of the formatting corrects it). The
// tests walk the whole range.
constexpr int DecimalExponentEstimate(int e2) { return ((e2 * 19728) >> 16) + 1; }

// Whether 10^(E-1) > a, for a in [2^e2, 2^(e2+1)) and E = DecimalExponentEstimate(e2). Only at
// e2 = -877 (E-1 = -264) and e2 = -681 (E-1 = -205) can it hold. No double equals either power,
// so there it holds exactly below the smallest double above the power, given here; the tests
// check both bounds against exact integers.
constexpr double kSmallestAbove1em264 = 0x1.01f4d0ff10390p-877;
constexpr double kSmallestAbove1em205 = 0x1.00d7b2e28c65cp-681;
constexpr bool PowerOfTenExceeds(int e2, double a) {
  if (e2 == -877) return a < kSmallestAbove1em264;
  if (e2 == -681) return a < kSmallestAbove1em205;
  return false;
}

}  // namespace velunor

#endif  // VELUNOR_NUMBERS_DECIMAL_EXPONENT_H_
