#include "conversion/conversion_request.h"

#include <vector>

namespace velunor {

bool ChoosesRowsOrColumns(const HoleList& holes) {
  const std::vector<Column> circles{Column::kX, Column::kY, Column::kZ, Column::kRadius};
  return holes.shapes || !holes.layers.empty() || !holes.exclude_layers.empty() ||
         holes.unit.has_value() || holes.columns != circles;
}

}  // namespace velunor
