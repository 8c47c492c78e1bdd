#ifndef VELUNOR_NUMBERS_FIXED_DECIMALS_H_
#define VELUNOR_NUMBERS_FIXED_DECIMALS_H_

#include <optional>
#include <string>

namespace velunor {

// How a machine's file writes a number: with at most `decimals` decimals (rounded half to even),
// its trailing zeros left out, and where `point` with a decimal point and a decimal always
// ("12.5", "10.0", "-0.001"); else without them where none is left ("12.5", "10"). Locale-free,
// never with an exponent. None where the number is not finite or reaches `limit` (at most
// kMostFixed), past what the machine's numbers hold.
inline constexpr double kMostFixed = 1e12;
struct FixedForm {
  int decimals = 3;  // 0 to 4
  bool point = false;
  double limit = kMostFixed;
};
std::optional<std::string> FixedDecimals(double value, const FixedForm& form);

}  // namespace velunor

#endif  // VELUNOR_NUMBERS_FIXED_DECIMALS_H_
