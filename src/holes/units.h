#ifndef VELUNOR_HOLES_UNITS_H_
#define VELUNOR_HOLES_UNITS_H_

#include <optional>
#include <string_view>

#include "csv/hole_sink.h"

namespace velunor {

// A unit of length that a hole list converts between.
struct LengthUnit {
  std::string_view option;  // as --units names it: mm, cm, m, in, ft
  int insunits;             // its code in the HEADER's $INSUNITS
  double millimetres;       // its length
  const char* name;         // in messages, translated where used: "millimetres"
};

std::optional<LengthUnit> UnitNamed(std::string_view option);
// The unit of a drawing whose $INSUNITS is `code`; none for 0 (no unit stated) and for the codes
// that the table does not hold (miles, microinches, ...).
std::optional<LengthUnit> UnitOfDrawing(int code);
// What a code says in a message, in English, to be translated where it is shown: the unit's
// name, "no unit stated", "not a unit code" (kNotAUnitCode) or "an unknown unit".
const char* DescribeUnitCode(int code);

// The factor that takes a length from one unit to another: exactly 1 for the same unit.
double LengthFactor(const LengthUnit& from, const LengthUnit& to);

}  // namespace velunor

#endif  // VELUNOR_HOLES_UNITS_H_
