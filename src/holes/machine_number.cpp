#include "holes/machine_number.h"

#include <optional>

namespace velunor {

std::string MachineNumber(double value, const FixedForm& form) {
  std::optional<std::string> text = FixedDecimals(value, form);
  if (!text) throw BeyondTheMachine();
  return std::move(*text);
}

}  // namespace velunor
