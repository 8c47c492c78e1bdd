#include "conversion/conversion_request.h"

namespace velunor {

bool ChoosesRowsOrColumns(const HoleList& holes) {
  return holes.shapes || !holes.layers.empty() || !holes.exclude_layers.empty() ||
         holes.unit.has_value() || holes.columns != CircleColumns();
}

}  // namespace velunor
