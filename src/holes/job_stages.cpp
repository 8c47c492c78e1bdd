/*
 * Decides whether a hole is listed and with which numbers, and judges from a finished job's extent
 * whether its unit is plausible. No state is kept here: the ratio from UnitsOf goes into InUnit,
 * whose circle goes into RoundedNumbers, whose numbers SizeFate compares with the limits.
 */
#include "holes/job_stages.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "holes/hole_list.h"
#include "holes/units.h"
#include "numbers/decimal_rounding.h"

namespace velunor {

// A layer that matches both pattern lists is refused, since the exclusion is tested last.
bool Selects(const HoleListOptions& holes, std::string_view layer) {
  if (!holes.layers.empty() && !holes.layers.Matches(layer)) return false;
  return holes.exclude_layers.empty() || !holes.exclude_layers.Matches(layer);
}

UnitsWritten UnitsOf(const HoleListOptions& holes, const DrawingUnits& drawing) {
  std::optional<LengthUnit> drawing_unit = UnitOfDrawing(drawing.insunits);
  // The assumed unit fills in only for code 0; another code that names no unit stays unknown, and
  // converting then throws unless drawing_unit overrides it.
  if (drawing.insunits == 0 && holes.assumed_unit) drawing_unit = holes.assumed_unit;
  if (holes.drawing_unit) drawing_unit = holes.drawing_unit;
  if (!holes.unit) return {drawing_unit, std::nullopt, drawing_unit};
  if (!drawing_unit) throw UnitNotKnown(drawing);
  return {holes.unit, LengthRatio(*drawing_unit, *holes.unit), drawing_unit};
}

PlacedCircle InUnit(const PlacedCircle& circle, const std::optional<Ratio>& ratio) {
  PlacedCircle row = circle;
  if (ratio) {
    for (double* length : {&row.x, &row.y, &row.z, &row.r})
      *length = ScaledByRatio(*length, *ratio);
  }
  return row;
}

std::optional<WrittenNumbers> RoundedNumbers(const PlacedCircle& row, std::optional<int> digits,
                                             bool point, HoleFate& fate) {
  // One rule with and without a unit: every length written, the diameter too, is a number.
  if (!std::isfinite(row.x) || !std::isfinite(row.y) || !std::isfinite(row.z) ||
      !std::isfinite(2 * row.r)) {
    fate = HoleFate::kOutOfRange;
    return std::nullopt;
  }
  // The diameter is doubled before rounding, so it may differ from twice the written radius: at
  // one decimal, r = 0.26 gives r 0.3 but d 0.5.
  WrittenNumbers numbers{row.x, row.y, row.z, row.r, 2 * row.r};
  if (digits) {
    for (double* number : {&numbers.x, &numbers.y, &numbers.z, &numbers.r, &numbers.d}) {
      *number = RoundToDecimals(*number, *digits);
    }
  }
  // A radius too small for the unit or the decimals; a drill mark has none.
  if (numbers.d == 0 && !point) {
    fate = HoleFate::kFlattened;
    return std::nullopt;
  }
  return numbers;
}

UnitDoubt DoubtOfUnit(const DrillJobReport& report) {
  if (!report.unit || !report.drawing_unit || !report.extent) return UnitDoubt::kNone;
  const LengthUnit mm = *UnitNamed("mm");
  const double written = ScaledByRatio(1, LengthRatio(*report.unit, mm));
  const double drawn = ScaledByRatio(1, LengthRatio(*report.drawing_unit, mm));
  const DrillJobReport::Extent& e = *report.extent;
  // The longer side in millimetres: 300 written in inches is 7620, over the 5000 limit.
  const double across = std::max(e.max_x - e.min_x, e.max_y - e.min_y) * written;
  const bool imperial = report.drawing_unit->insunits == 1 || report.drawing_unit->insunits == 2;
  if (across > 5000 && imperial) return UnitDoubt::kTooLarge;
  // A largest diameter of 0 means there is no hole size to judge by, as with drill marks alone.
  if (e.largest > 0 && e.largest * written <= 0.3 && across < 12 && drawn <= 1) {
    return UnitDoubt::kTooSmall;
  }
  return UnitDoubt::kNone;
}

HoleFate SizeFate(const HoleListOptions& holes, const WrittenNumbers& numbers, bool point) {
  if (point) return HoleFate::kWritten;
  // Both limits are inclusive and meet the rounded diameter: 2.96 written as 3.0 passes a minimum
  // of 3.
  if (holes.min_diameter && numbers.d < *holes.min_diameter) return HoleFate::kTooSmall;
  if (holes.max_diameter && numbers.d > *holes.max_diameter) return HoleFate::kTooLarge;
  return HoleFate::kWritten;
}

}  // namespace velunor
