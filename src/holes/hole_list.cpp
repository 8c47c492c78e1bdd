#include "holes/hole_list.h"

#include <algorithm>
#include <cmath>

namespace velunor {

HoleScanNeeds HoleList::Needs() const {
  const auto has = [&](Column column) { return std::ranges::count(columns, column) > 0; };
  const bool text =
      has(Column::kLayer) || has(Column::kHandle) || !layers.empty() || !exclude_layers.empty();
  return {shapes, text, has(Column::kHandle)};
}

UnitNotKnown::UnitNotKnown(int insunits, std::string_view written)
    : MessageError(Message(Translatable("the drawing's unit is not known ($INSUNITS %s: %s), so "
                                        "its lengths cannot be converted"),
                           written, DescribeUnitCode(insunits))),
      insunits_(insunits),
      written_(written) {}

HoleListWriter::HoleListWriter(ByteSink& sink, char separator, const HoleList& holes)
    : holes_(holes), csv_(sink, separator, holes.columns, holes.encoding) {}

void HoleListWriter::Start(int insunits, std::string_view insunits_written) {
  if (holes_.unit) {
    const std::optional<LengthUnit> drawing_unit = UnitOfDrawing(insunits);
    if (!drawing_unit) throw UnitNotKnown(insunits, insunits_written);
    length_factor_ = LengthFactor(*drawing_unit, *holes_.unit);
  }
  csv_.WriteHeader();
}

bool HoleListWriter::Wants(std::string_view layer) const {
  if (!holes_.layers.empty() && !holes_.layers.Matches(layer)) return false;
  return holes_.exclude_layers.empty() || !holes_.exclude_layers.Matches(layer);
}

HoleFate HoleListWriter::Write(const HoleRow& hole) {
  CircleRow row = hole.circle;
  if (length_factor_) {
    for (double* length : {&row.x, &row.y, &row.z, &row.r}) *length *= *length_factor_;
  }
  // One rule with and without a unit: every length written, the diameter too, is a number.
  if (!std::isfinite(row.x) || !std::isfinite(row.y) || !std::isfinite(row.z) ||
      !std::isfinite(2 * row.r)) {
    return HoleFate::kOutOfRange;
  }
  if (row.r == 0) return HoleFate::kFlattened;  // a radius too small for the unit
  csv_.Write({row, hole.shape, hole.layer, hole.handle});
  return HoleFate::kWritten;
}

}  // namespace velunor
