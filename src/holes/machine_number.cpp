/*
 * Turns a number into the fixed-decimal text a machine's file takes, or throws an error whose
 * message gives the limit.
 */
#include "holes/machine_number.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace velunor {

BeyondTheMachine::BeyondTheMachine(double limit)
    : MessageError(
          Message(Translatable("a hole lies beyond what the machine's numbers hold (%s)"), [limit] {
            char text[32];
            std::snprintf(text, sizeof text, "%g", limit);
            return std::string(text);
          }())) {}

std::string MachineNumber(double value, const FixedForm& form) {
  std::optional<std::string> text = FixedDecimals(value, form);
  // The lower of the two bounds is told: a form.limit under kMostFixed is given as it is.
  if (!text) throw BeyondTheMachine(std::min(form.limit, kMostFixed));
  return std::move(*text);
}

}  // namespace velunor
