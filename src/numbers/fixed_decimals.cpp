#include "numbers/fixed_decimals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "numbers/decimal_rounding.h"

namespace velunor {

std::optional<std::string> FixedDecimals(double value, const FixedForm& form) {
  const double rounded = RoundToDecimals(value, form.decimals);
  if (!(std::fabs(rounded) < std::min(form.limit, kMostFixed))) return std::nullopt;
  const auto scale = static_cast<std::int64_t>(std::llround(std::pow(10.0, form.decimals)));
  // The rounded value is the double nearest a multiple of 10^-decimals: scaled back, it lands on
  // that multiple, below 2^53 for any value under kMostFixed with at most 4 decimals.
  const auto units = static_cast<std::int64_t>(std::llround(std::fabs(rounded) * scale));
  std::string fraction;
  if (form.decimals > 0) {
    fraction = std::to_string(units % scale);
    fraction.insert(0, static_cast<std::size_t>(form.decimals) - fraction.size(), '0');
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (form.point && fraction.empty()) fraction = "0";
  const bool negative = rounded < 0 && units != 0;
  std::string text = (negative ? "-" : "") + std::to_string(units / scale);
  if (!fraction.empty() || form.point) text += "." + fraction;
  return text;
}

}  // namespace velunor
