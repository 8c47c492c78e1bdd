/*
 * Finds length units by option text or by drawing code in one constant table, and gives the ratio
 * between two of them. A code less one is the row's index, which a check at build time guarantees.
 * Lengths are fractions of whole numbers in metres, so that inexact decimals never enter the
 * table.
 */
#include "holes/units.h"

#include <iterator>

#include "text/ascii_case.h"
#include "text/message.h"

namespace velunor {
namespace {

// Ten times this no longer fits 32 bits, and the microinch needs it: 254 / 10^10 m.
constexpr std::uint64_t kTenTo9 = 1'000'000'000;

// Every unit of $INSUNITS, in the order of its codes, with its length as defined: the inch is
// 25.4 mm, the US survey foot 1200/3937 m, the astronomical unit 149,597,870,700 m, the light year
// 9,460,730,472,580.8 km; the parsec, 648000/pi astronomical units, to the metre.
constexpr LengthUnit kUnits[] = {
    {1, "in", {254, 10'000}, Translatable("inches")},
    {2, "ft", {3048, 10'000}, Translatable("feet")},
    {3, "mi", {1'609'344, 1000}, Translatable("miles")},
    {4, "mm", {1, 1000}, Translatable("millimetres")},
    {5, "cm", {1, 100}, Translatable("centimetres")},
    {6, "m", {1, 1}, Translatable("metres")},
    {7, "km", {1000, 1}, Translatable("kilometres")},
    {8, "uin", {254, 10 * kTenTo9}, Translatable("microinches")},
    {9, "mil", {254, 10'000'000}, Translatable("mils")},
    {10, "yd", {9144, 10'000}, Translatable("yards")},
    {11, "angstrom", {1, 10 * kTenTo9}, Translatable("angstroms")},
    {12, "nm", {1, kTenTo9}, Translatable("nanometres")},
    {13, "um", {1, 1'000'000}, Translatable("microns")},
    {14, "dm", {1, 10}, Translatable("decimetres")},
    {15, "dam", {10, 1}, Translatable("decametres")},
    {16, "hm", {100, 1}, Translatable("hectometres")},
    {17, "gm", {kTenTo9, 1}, Translatable("gigametres")},
    {18, "au", {149'597'870'700, 1}, Translatable("astronomical units")},
    {19, "ly", {9'460'730'472'580'800, 1}, Translatable("light years")},
    {20, "pc", {30'856'775'814'913'673, 1}, Translatable("parsecs")},
    {21, "us-ft", {1200, 3937}, Translatable("US survey feet")},
    {22, "us-in", {100, 3937}, Translatable("US survey inches")},
    {23, "us-yd", {3600, 3937}, Translatable("US survey yards")},
    {24, "us-mi", {6'336'000, 3937}, Translatable("US survey miles")},
};

// Index 3 must hold code 4, for instance; a row moved, or left out before the last, stops the
// build.
constexpr bool CodesInOrder() {
  for (std::size_t i = 0; i < std::size(kUnits); ++i) {
    if (kUnits[i].insunits != static_cast<int>(i) + 1) return false;
  }
  return true;
}
static_assert(CodesInOrder());

}  // namespace

// Both sides are brought to one case and compared whole, so "MM" finds "mm" but "inch" does not
// find "in".
std::optional<LengthUnit> UnitNamed(std::string_view option) {
  const std::string upper = UpperAsciiText(option);
  for (const LengthUnit& unit : kUnits) {
    if (UpperAsciiText(unit.option) == upper) return unit;
  }
  return std::nullopt;
}

std::string UnitOptionNames() {
  std::string names;
  for (const LengthUnit& unit : kUnits) {
    names += (names.empty() ? "" : ", ") + std::string(unit.option);
  }
  return names;
}

std::optional<LengthUnit> UnitOfDrawing(int code) {
  // Tested before the subtraction, since code 0 would otherwise read the element before the table.
  if (code < 1 || code > static_cast<int>(std::size(kUnits))) return std::nullopt;
  return kUnits[code - 1];
}

const char* DescribeUnitCode(int code) {
  if (code == 0) return Translatable("no unit stated");
  // The optional is a local copy, but name is a pointer taken from the constant table, so it stays
  // valid after the return.
  if (const std::optional<LengthUnit> unit = UnitOfDrawing(code)) return unit->name;
  if (code == kNotAUnitCode) return Translatable("not a unit code");
  return Translatable("an unknown unit");
}

// Multiply a length in `from` by this to get it in `to`: inches to millimetres gives (254/10,000)
// / (1/1000) = 25.4. Swapping the arguments gives the inverse.
Ratio LengthRatio(const LengthUnit& from, const LengthUnit& to) {
  return Divided(from.metres, to.metres);
}

}  // namespace velunor
