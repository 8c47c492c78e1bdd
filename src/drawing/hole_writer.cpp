/*
 * Turns holes into CSV rows, filtered by layer and converted to the unit the list asks for. Start
 * comes first, since it sets the length factor and writes the header; Write then scales, checks
 * and outputs one hole. Write does not test the layer itself, so Wants has to be asked beforehand.
 */
#include "drawing/hole_writer.h"

#include <algorithm>
#include <cmath>

namespace velunor {

bool HoleList::NeedsText() const {
  const bool text_columns = std::ranges::any_of(
      columns, [](Column column) { return column == Column::kLayer || column == Column::kHandle; });
  return text_columns || !layers.empty() || !exclude_layers.empty();
}

bool HoleList::WritesHandles() const { return std::ranges::count(columns, Column::kHandle) > 0; }

UnitNotKnown::UnitNotKnown(int insunits, std::string_view written)
    : MessageError(Message(Translatable("the drawing's unit is not known ($INSUNITS %s: %s), so "
                                        "its lengths cannot be converted"),
                           written, DescribeUnitCode(insunits))),
      insunits_(insunits),
      written_(written) {}

// The list and the counts are kept by reference, so both must outlive the writer.
HoleWriter::HoleWriter(ByteSink& sink, char separator, const HoleList& holes,
                       OmissionCounts& omitted)
    : holes_(holes), csv_(sink, separator, holes.columns, holes.encoding), omitted_(omitted) {}

void HoleWriter::Start(int insunits, std::string_view insunits_written) {
  if (started_) return;
  started_ = true;
  if (holes_.unit) {
    const std::optional<LengthUnit> drawing_unit = UnitOfDrawing(insunits);
    if (!drawing_unit) throw UnitNotKnown(insunits, insunits_written);
    length_factor_ = LengthFactor(*drawing_unit, *holes_.unit);
  }
  csv_.WriteHeader();
}

bool HoleWriter::Wants(std::string_view layer) const {
  if (!holes_.layers.empty() && !holes_.layers.Matches(layer)) return false;
  // Exclusion wins: a layer that matches both filters is not written.
  return holes_.exclude_layers.empty() || !holes_.exclude_layers.Matches(layer);
}

bool HoleWriter::Write(CircleRow row, Shape shape, std::string_view layer,
                       std::string_view handle) {
  if (length_factor_) {
    // The row is a copy, so the caller's lengths stay in the drawing's unit.
    for (double* length : {&row.x, &row.y, &row.z, &row.r}) *length *= *length_factor_;
  }
  // One rule with and without a unit: every length written, the diameter too, is a number.
  if (!std::isfinite(row.x) || !std::isfinite(row.y) || !std::isfinite(row.z) ||
      !std::isfinite(2 * row.r)) {
    // A radius of 1e308 is finite, but its diameter of 2e308 is not, so that hole is counted here.
    omitted_.Count(Omission::kOutOfRange);
    return false;
  }
  if (row.r == 0) {  // a radius too small for the unit
    omitted_.Count(Omission::kFlattened);
    return false;
  }
  csv_.Write({row, ShapeName(shape), layer, handle});
  return true;
}

}  // namespace velunor
