#ifndef VELUNOR_HOLES_UNITS_H_
#define VELUNOR_HOLES_UNITS_H_

#include <optional>
#include <string>
#include <string_view>

#include "csv/hole_sink.h"
#include "numbers/exact_ratio.h"

namespace velunor {

// A unit of length of the HEADER's $INSUNITS, which a hole list converts between.
struct LengthUnit {
  int insunits;             // its code, 1 to 24
  std::string_view option;  // as --units and --assume-units name it: mm, in, us-ft, ...
  Ratio metres;             // its length, exactly as defined (a parsec to the metre)
  const char* name;         // in messages, translated where used: "millimetres"
};

// The unit an option names, letters in any case.
std::optional<LengthUnit> UnitNamed(std::string_view option);
// The names that options take, in the order of their codes: "in, ft, mi, mm, ...".
std::string UnitOptionNames();
// The unit of a drawing whose $INSUNITS is `code`; none for 0 (no unit stated) and for any other
// number that is no code.
std::optional<LengthUnit> UnitOfDrawing(int code);
// What a code says in a message, in English, to be translated where it is shown: the unit's
// name, "no unit stated", "not a unit code" (kNotAUnitCode) or "an unknown unit".
const char* DescribeUnitCode(int code);

// The ratio that takes a length from one unit into another: exactly 1 for the same unit.
Ratio LengthRatio(const LengthUnit& from, const LengthUnit& to);

}  // namespace velunor

#endif  // VELUNOR_HOLES_UNITS_H_
