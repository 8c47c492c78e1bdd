/*
 * Builds a circle record by mapping each group code to a field and storing the parsed coordinate
 * through the returned pointer.
 */
#include "conversion/circle_reader.h"

#include <cfenv>

#include "conversion/coordinate.h"
#include "conversion/group_code.h"

namespace velunor {
namespace {

double* FieldOf(CircleRecord& circle, std::int32_t code) {
  switch (code) {
    case 10: return &circle.x;
    case 20: return &circle.y;
    case 30: return &circle.z;
    case 40: return &circle.r;
    default: return nullptr;
  }
}

}  // namespace

CircleRecord ReadCircle(DxfTextReader& reader, GroupPair& pair) {
  CircleRecord circle;
  try {
    while (!reader.AtEnd()) {
      ReadGroupPair(reader, pair);
      const std::int32_t code = GroupCodeOf(pair.code);
      if (code == 0) break;  // the next entity: left current for the scan
      double* field = FieldOf(circle, code);
      // An empty value keeps what was there: group 10 with 5.5, then group 10 with nothing, leaves
      // x at 5.5.
      if (field != nullptr && !pair.value.empty()) *field = CoordinateOf(pair.value);
    }
  } catch (const CoordinateOverflow&) {
    // These flags are sticky: any raised while parsing would otherwise stay set after the return.
    std::feclearexcept(FE_ALL_EXCEPT);
  }
  return circle;
}

}  // namespace velunor
