/*
 * Settles what a request leaves implicit: whether its hole list changes the output, and the thread
 * count.
 */
#include "conversion/conversion_request.h"

#include "platform/processors.h"

namespace velunor {

bool ChoosesRowsOrColumns(const HoleList& holes) {
  return holes.shapes || holes.points || !holes.layers.empty() || !holes.exclude_layers.empty() ||
         holes.visible_only || holes.unit.has_value() || holes.assumed_unit.has_value() ||
         holes.digits.has_value() || holes.hole_table || holes.drill_order ||
         holes.columns != CircleColumns();
}

unsigned ConversionRequest::Threads() const {
  // A nonzero count is taken as given, even above the processor count: 64 stays 64.
  return split.threads != 0 ? split.threads : ProcessorsThisProcessMayUse();
}

}  // namespace velunor
