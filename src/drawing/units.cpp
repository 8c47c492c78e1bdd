/*
 * Finds a length unit by its option name or its drawing code, and gives the factor between two
 * units. Both lookups search the same short table; a code it does not hold yields nullopt, and
 * DescribeUnitCode can still put that code into words.
 */
#include "drawing/units.h"

namespace velunor {
namespace {

constexpr LengthUnit kUnits[] = {
    {"in", 1, 25.4, "inches"},    {"ft", 2, 304.8, "feet"}, {"mm", 4, 1, "millimetres"},
    {"cm", 5, 10, "centimetres"}, {"m", 6, 1000, "metres"},
};

// The names of the codes of $INSUNITS that the table does not hold, for messages.
constexpr std::string_view kOtherUnits[] = {
    "no unit stated",
    "inches",
    "feet",
    "miles",
    "millimetres",
    "centimetres",
    "metres",
    "kilometres",
    "microinches",
    "mils",
    "yards",
    "angstroms",
    "nanometres",
    "microns",
    "decimetres",
    "decametres",
    "hectometres",
    "gigametres",
    "astronomical units",
    "light years",
    "parsecs",
    "US survey feet",
    "US survey inches",
    "US survey yards",
    "US survey miles",
};

}  // namespace

// The match is exact, case included: "mm" is found, "MM" is not.
std::optional<LengthUnit> UnitNamed(std::string_view option) {
  for (const LengthUnit& unit : kUnits) {
    if (unit.option == option) return unit;
  }
  return std::nullopt;
}

std::optional<LengthUnit> UnitOfDrawing(int code) {
  for (const LengthUnit& unit : kUnits) {
    if (unit.insunits == code) return unit;
  }
  return std::nullopt;
}

std::string_view DescribeUnitCode(int code) {
  // The code is the index into the names, so their order must not change.
  if (code >= 0 && code < static_cast<int>(std::size(kOtherUnits))) return kOtherUnits[code];
  return "an unknown unit";
}

double LengthFactor(const LengthUnit& from, const LengthUnit& to) {
  // Multiplies a length in `from` to give one in `to`: feet to inches is 304.8 / 25.4, or 12.
  return from.insunits == to.insunits ? 1 : from.millimetres / to.millimetres;
}

}  // namespace velunor
