/*
 * Decides which scan supplies a conversion's rows and how the circles' columns are written.
 * ChoosesRows is the test that both decisions share, so a request read as a hole list never gets a
 * circle format too.
 */
#include "conversion/conversion_request.h"

#include <algorithm>

#include "platform/processors.h"

namespace velunor {

// An option that changes the rows or needs text from the drawing has to be listed here; otherwise
// a request with it alone would go to a circle scan.
bool ChoosesRows(const HoleListOptions& holes) {
  const auto text = [](Column column) {
    return column == Column::kLayer || column == Column::kShape || column == Column::kHandle ||
           column == Column::kTool;
  };
  return holes.shapes || holes.points || !holes.layers.empty() || !holes.exclude_layers.empty() ||
         holes.visible_only || holes.unit.has_value() || holes.assumed_unit.has_value() ||
         holes.drawing_unit.has_value() || holes.min_diameter.has_value() ||
         holes.max_diameter.has_value() || holes.innermost || holes.hole_table ||
         holes.drill_order || holes.format != HoleFormat::kCsv || !holes.drills.empty() ||
         holes.origin.kind != OriginKind::kDrawing ||
         std::any_of(holes.columns.begin(), holes.columns.end(), text);
}

RowScan RowScanOf(const ConversionRequest& request) {
  if (request.holes && ChoosesRows(*request.holes)) return RowScan::kHoleList;
  return request.scan == CircleScan::kWorld ? RowScan::kPlacedCircles : RowScan::kWindowCircles;
}

std::optional<CircleFormat> CircleFormatOf(const ConversionRequest& request) {
  const std::optional<HoleListOptions>& holes = request.holes;
  if (!holes || ChoosesRows(*holes)) return std::nullopt;
  // The usual columns without rounding need no format. Columns x, y, d give one, while adding
  // layer makes it a hole list.
  if (holes->columns == CircleColumns() && !holes->digits) return std::nullopt;
  return CircleFormat{holes->columns, holes->digits};
}

unsigned ConversionRequest::Threads() const {
  return split.threads != 0 ? split.threads : ProcessorsThisProcessMayUse();
}

}  // namespace velunor
