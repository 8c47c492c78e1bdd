#ifndef VELUNOR_ENTITY_GROUP_TAKING_H_
#define VELUNOR_ENTITY_GROUP_TAKING_H_

#include <cfenv>
#include <cstdint>
#include <string_view>

#include "entity/entity_records.h"
#include "numbers/coordinate.h"

// How the records take their groups, one by one, for the reader of entities; the kinds that only
// an outline draws take theirs in drawn_groups.cpp.
namespace velunor::groups {

// What one group did to a record: whether its number was within the double range, and whether a
// number beyond it ends the entity.
struct Taken {
  bool in_range = true;
  bool ends_entity = false;
  bool enough = false;  // the record needs no more of the entity: the rest is passed over
  bool cut = false;     // the record keeps no more of a list
};

[[gnu::always_inline]] inline bool ReadNumber(std::string_view value, double& field) {
  if (value.empty()) return true;
  try {
    field = CoordinateOf(value);
    return true;
  } catch (const CoordinateOverflow&) {
    std::feclearexcept(FE_ALL_EXCEPT);
    return false;
  }
}

// Flags of group 70: a whole number of 0 to 65535; 0 for anything else.
inline double ReadFlags(std::string_view value) {
  double flags = 0;
  return ReadNumber(value, flags) && flags >= 0 && flags < 65536 ? flags : 0;
}

// The groups of the kinds an outline draws.
Taken TakeGroup(LineEntity& line, std::int32_t code, std::string_view value);
Taken TakeGroup(SplineEntity& spline, std::int32_t code, std::string_view value);
Taken TakeGroup(TextEntity& text, std::int32_t code, std::string_view value);

}  // namespace velunor::groups

#endif  // VELUNOR_ENTITY_GROUP_TAKING_H_
