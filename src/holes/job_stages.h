#ifndef VELUNOR_HOLES_JOB_STAGES_H_
#define VELUNOR_HOLES_JOB_STAGES_H_

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "csv/hole_csv_writer.h"
#include "csv/hole_sink.h"
#include "holes/drill_order.h"
#include "holes/drill_path.h"
#include "holes/held_holes.h"
#include "holes/units.h"
#include "numbers/exact_ratio.h"

// The stages of a drill job, each a function of its own that HoleListJob runs in turn: select,
// units, rounding; then, over the held holes, repeats (FindRepeats), tools (NumberTools) and the
// order.
namespace velunor {

struct HoleListOptions;

// Select: whether a hole on `layer` (decoded) is taken, by the layer patterns of the list.
bool Selects(const HoleListOptions& holes, std::string_view layer);

// Units: the unit the numbers are written in, and the ratio that takes the drawing's lengths there
// (none where they are written as they are). Throws UnitNotKnown where the list converts lengths
// and the drawing's unit is not known.
struct UnitsWritten {
  std::optional<LengthUnit> unit;  // where known
  std::optional<Ratio> ratio;
  std::optional<LengthUnit> drawing_unit;  // stated, assumed or given, where known
};
UnitsWritten UnitsOf(const HoleListOptions& holes, const DrawingUnits& drawing);

// A placed circle in the unit written.
PlacedCircle InUnit(const PlacedCircle& circle, const std::optional<Ratio>& ratio);

// Rounding: the numbers of a circle in the unit written, as the list writes them, rounded to
// `digits` where given; none, with the fate that says why, where a length (the diameter too) is no
// number (kOutOfRange), or where the diameter is 0 (kFlattened) but for a drill mark (`point`).
std::optional<WrittenNumbers> RoundedNumbers(const PlacedCircle& circle, std::optional<int> digits,
                                             bool point, HoleFate& fate);

// Size: kTooSmall and kTooLarge for a hole outside the diameters asked for; a drill mark
// (`point`) has no size. kWritten otherwise.
HoleFate SizeFate(const HoleListOptions& holes, const WrittenNumbers& numbers, bool point);

// Order: DrillOrderOf (holes/drill_order.h).

}  // namespace velunor

#endif  // VELUNOR_HOLES_JOB_STAGES_H_
