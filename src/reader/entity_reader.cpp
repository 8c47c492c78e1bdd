#include "reader/entity_reader.h"

#include <cfenv>
#include <cmath>

#include "numbers/coordinate.h"
#include "reader/group_code.h"
#include "text/entity_names.h"

namespace velunor {
namespace {

// What one group did to a record: whether its number was within the double range, and whether a
// number beyond it ends the entity.
struct Taken {
  bool in_range = true;
  bool ends_entity = false;
};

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

// Groups `first`, `first` + 10 and `first` + 20 into a point (10, 20, 30; 210, 220, 230).
Taken TakePoint(std::int32_t code, std::int32_t first, std::string_view value, Vector3& point, bool ends = false) {
  double* field = code == first ? &point.x : code == first + 10 ? &point.y : code == first + 20 ? &point.z : nullptr;
  return {ReadNumber(value, *field), ends};
}
bool IsPointGroup(std::int32_t code, std::int32_t first) {
  return code == first || code == first + 10 || code == first + 20;
}

Taken TakeGroup(OtherEntity&, std::int32_t, std::string_view) { return {}; }
Taken TakeGroup(BlockEnd&, std::int32_t, std::string_view) { return {}; }

Taken TakeGroup(CircleEntity& circle, std::int32_t code, std::string_view value) {
  if (IsPointGroup(code, 10)) return TakePoint(code, 10, value, circle.centre, true);
  if (IsPointGroup(code, 210)) return TakePoint(code, 210, value, circle.extrusion);
  if (code == 40) return {ReadNumber(value, circle.radius), true};
  return {};
}

Taken TakeGroup(InsertEntity& insert, std::int32_t code, std::string_view value) {
  ArrayReference& array = insert.placement;
  BlockReference& reference = array.reference;
  if (IsPointGroup(code, 10)) return TakePoint(code, 10, value, reference.insertion_point);
  if (IsPointGroup(code, 210)) return TakePoint(code, 210, value, reference.extrusion);
  switch (code) {
    case 2: insert.block_name = std::string(value); return {};
    case 41: return {ReadNumber(value, reference.scale.x)};
    case 42: return {ReadNumber(value, reference.scale.y)};
    case 43: return {ReadNumber(value, reference.scale.z)};
    case 44: return {ReadNumber(value, array.column_spacing)};
    case 45: return {ReadNumber(value, array.row_spacing)};
    case 50: return {ReadNumber(value, reference.rotation_degrees)};
    case 70: return {ReadCount(value, array.columns)};
    case 71: return {ReadCount(value, array.rows)};
    default: return {};
  }
}

Taken TakeGroup(GraphicsEntity& graphics, std::int32_t code, std::string_view value) {
  if (code == 2) graphics.block_name = std::string(value);
  return {};
}

Taken TakeGroup(BlockStart& block, std::int32_t code, std::string_view value) {
  if (code == 2) block.name = std::string(value);
  if (IsPointGroup(code, 10)) return TakePoint(code, 10, value, block.base_point);
  return {};
}

}  // namespace

Entity EntityNamed(std::string_view type) {
  if (NameIs(type, "CIRCLE")) return CircleEntity{};
  if (NameIs(type, "INSERT") || NameIs(type, "MINSERT")) return InsertEntity{};
  if (NameIs(type, "DIMENSION") || NameIs(type, "ARC_DIMENSION") || NameIs(type, "LARGE_RADIAL_DIMENSION") ||
      NameIs(type, "ACAD_TABLE")) {
    return GraphicsEntity{};
  }
  if (NameIs(type, "BLOCK")) return BlockStart{};
  if (NameIs(type, "ENDBLK")) return BlockEnd{};
  return OtherEntity{};
}

EntityRead ReadEntity(DxfTextReader& reader, GroupPair& pair, Entity kind) {
  EntityRead read{std::move(kind)};
  double paper_space = 0;
  while (!reader.AtEnd()) {
    ReadGroupPair(reader, pair);
    const std::int32_t code = GroupCodeOf(pair.code);
    if (code == 0) {
      read.at_next_entity = true;  // left current for the scan
      break;
    }
    const Taken taken = code == 67 ? Taken{ReadNumber(pair.value, paper_space)}
                                   : std::visit([&](auto& record) { return TakeGroup(record, code, pair.value); },
                                                read.entity);
    if (taken.in_range) continue;
    read.beyond_range = true;
    if (taken.ends_entity) break;
  }
  read.paper_space = paper_space == 1;
  return read;
}

}  // namespace velunor
