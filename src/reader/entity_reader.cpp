#include "reader/entity_reader.h"

#include <cfenv>

#include "numbers/coordinate.h"
#include "reader/group_code.h"

namespace velunor {
namespace {

// The field of group `code`, and whether a value beyond the range ends the circle there.
struct Field {
  double* value;
  bool ends_circle;
};

Field FieldOf(CircleGroups& groups, double& paper_space, std::int32_t code) {
  switch (code) {
    case 10: return {&groups.circle.x, true};
    case 20: return {&groups.circle.y, true};
    case 30: return {&groups.circle.z, true};
    case 40: return {&groups.circle.r, true};
    case 210: return {&groups.extrusion[0], false};
    case 220: return {&groups.extrusion[1], false};
    case 230: return {&groups.extrusion[2], false};
    case 67: return {&paper_space, false};
    default: return {nullptr, false};
  }
}

}  // namespace

CircleGroups ReadCircleGroups(DxfTextReader& reader, GroupPair& pair) {
  CircleGroups groups;
  double paper_space = 0;
  while (!reader.AtEnd()) {
    ReadGroupPair(reader, pair);
    const std::int32_t code = GroupCodeOf(pair.code);
    if (code == 0) {
      groups.at_next_entity = true;  // left current for the scan
      break;
    }
    const Field field = FieldOf(groups, paper_space, code);
    if (field.value == nullptr || pair.value.empty()) continue;
    try {
      *field.value = CoordinateOf(pair.value);
    } catch (const CoordinateOverflow&) {
      std::feclearexcept(FE_ALL_EXCEPT);
      groups.beyond_range = true;
      if (field.ends_circle) break;
    }
  }
  groups.paper_space = paper_space == 1;
  return groups;
}

}  // namespace velunor
