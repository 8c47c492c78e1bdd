#include "holes/units.h"

#include "text/message.h"

namespace velunor {
namespace {

constexpr LengthUnit kUnits[] = {
    {"in", 1, 25.4, Translatable("inches")},   {"ft", 2, 304.8, Translatable("feet")},
    {"mm", 4, 1, Translatable("millimetres")}, {"cm", 5, 10, Translatable("centimetres")},
    {"m", 6, 1000, Translatable("metres")},
};

// The names of the codes of $INSUNITS, for messages.
constexpr const char* kUnitNames[] = {
    Translatable("no unit stated"),
    Translatable("inches"),
    Translatable("feet"),
    Translatable("miles"),
    Translatable("millimetres"),
    Translatable("centimetres"),
    Translatable("metres"),
    Translatable("kilometres"),
    Translatable("microinches"),
    Translatable("mils"),
    Translatable("yards"),
    Translatable("angstroms"),
    Translatable("nanometres"),
    Translatable("microns"),
    Translatable("decimetres"),
    Translatable("decametres"),
    Translatable("hectometres"),
    Translatable("gigametres"),
    Translatable("astronomical units"),
    Translatable("light years"),
    Translatable("parsecs"),
    Translatable("US survey feet"),
    Translatable("US survey inches"),
    Translatable("US survey yards"),
    Translatable("US survey miles"),
};

}  // namespace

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

const char* DescribeUnitCode(int code) {
  if (code >= 0 && code < static_cast<int>(std::size(kUnitNames))) {
    return kUnitNames[code];
  }
  if (code == kNotAUnitCode) return Translatable("not a unit code");
  return Translatable("an unknown unit");
}

double LengthFactor(const LengthUnit& from, const LengthUnit& to) {
  return from.insunits == to.insunits ? 1 : from.millimetres / to.millimetres;
}

}  // namespace velunor
