#include "drawing/drawing_reader.h"

#include <cfenv>
#include <cmath>

#include "reader/entity_reader.h"
#include "numbers/coordinate.h"
#include "reader/group_code.h"
#include "text/entity_names.h"

namespace velunor {
namespace {

// Reads a number into `field`; false when it is beyond the double range, and `field` keeps its
// value.
bool ReadNumber(std::string_view value, double& field) {
  if (value.empty()) return true;
  try {
    field = CoordinateOf(value);
    return true;
  } catch (const CoordinateOverflow&) {
    std::feclearexcept(FE_ALL_EXCEPT);
    return false;
  }
}

// A count of columns or rows: a whole number of at least 1. Counts beyond what any drawing may
// place are kept as they are, to be refused, never cut down or wrapped.
bool ReadCount(std::string_view value, double& count) {
  if (!ReadNumber(value, count)) return false;
  count = count >= 1 ? std::floor(count) : 1;
  return true;
}

// Groups 10, 20, 30 (or 210, 220, 230, ...) into a point: `first` is the code of x. False when
// the group is none of them.
bool ReadPointGroup(std::int32_t code, std::int32_t first, std::string_view value, Vector3& point, bool& in_range) {
  if (code == first) in_range &= ReadNumber(value, point.x);
  else if (code == first + 10) in_range &= ReadNumber(value, point.y);
  else if (code == first + 20) in_range &= ReadNumber(value, point.z);
  else return false;
  return true;
}

bool IsPaperSpace(std::string_view value) {
  double flag = 0;
  return ReadNumber(value, flag) && flag == 1;
}

}  // namespace

bool DrawingReader::Next() {
  if (reader_.AtEnd()) {
    code_ = -1;
    return false;
  }
  ReadGroupPair(reader_, pair_);
  code_ = GroupCodeOf(pair_.code);
  return true;
}

bool DrawingReader::NextOfCodeZero() {
  const bool found = reader_.ReadPairsUntilCodeZero(pair_);
  code_ = found ? 0 : -1;
  return found;
}

bool DrawingReader::At(std::string_view name) const { return code_ == 0 && NameIs(pair_.value, name); }

EntityRead<CircleEntity> DrawingReader::ReadCircle() {
  const CircleGroups groups = ReadCircleGroups(reader_, pair_);
  code_ = groups.at_next_entity ? 0 : -1;  // -1: not at an entity; the caller reads on to one
  const CircleRecord& c = groups.circle;
  const Vector3 extrusion{groups.extrusion[0], groups.extrusion[1], groups.extrusion[2]};
  return {{{c.x, c.y, c.z}, c.r, extrusion}, groups.paper_space, groups.beyond_range};
}

EntityRead<InsertEntity> DrawingReader::ReadInsert() {
  EntityRead<InsertEntity> read;
  ArrayReference& placement = read.entity.placement;
  BlockReference& reference = placement.reference;
  bool in_range = true;
  ReadGroups([&](std::int32_t code, std::string_view value) {
    if (ReadPointGroup(code, 10, value, reference.insertion_point, in_range) ||
        ReadPointGroup(code, 210, value, reference.extrusion, in_range)) {
      return;
    }
    switch (code) {
      case 2: read.entity.block_key = NameKey(value); break;
      case 41: in_range &= ReadNumber(value, reference.scale.x); break;
      case 42: in_range &= ReadNumber(value, reference.scale.y); break;
      case 43: in_range &= ReadNumber(value, reference.scale.z); break;
      case 44: in_range &= ReadNumber(value, placement.column_spacing); break;
      case 45: in_range &= ReadNumber(value, placement.row_spacing); break;
      case 50: in_range &= ReadNumber(value, reference.rotation_degrees); break;
      case 67: read.paper_space = IsPaperSpace(value); break;
      case 70: in_range &= ReadCount(value, placement.columns); break;
      case 71: in_range &= ReadCount(value, placement.rows); break;
      default: break;
    }
  });
  read.beyond_range = !in_range;
  return read;
}

EntityRead<Vector3> DrawingReader::ReadBlockStart(std::string& name) {
  EntityRead<Vector3> read;
  bool in_range = true;
  ReadGroups([&](std::int32_t code, std::string_view value) {
    if (code == 2) name = std::string(value);
    else ReadPointGroup(code, 10, value, read.entity, in_range);
  });
  read.beyond_range = !in_range;
  return read;
}

}  // namespace velunor
