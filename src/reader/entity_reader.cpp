#include "reader/entity_reader.h"

#include <cfenv>
#include <cmath>

#include "numbers/coordinate.h"
#include "reader/group_code.h"
#include "text/ascii_case.h"
#include "text/entity_names.h"

namespace velunor {
namespace {

// What one group did to a record: whether its number was within the double range, and whether a
// number beyond it ends the entity.
struct Taken {
  bool in_range = true;
  bool ends_entity = false;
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

// A count of columns or rows: a whole number of at least 1. Counts beyond what any drawing may
// place are kept as they are, to be refused, never cut down or wrapped.
bool ReadCount(std::string_view value, double& count) {
  if (!ReadNumber(value, count)) return false;
  count = count >= 1 ? std::floor(count) : 1;
  return true;
}

// Each kind takes the groups it holds, one case each; the others are skipped.
Taken TakeGroup(OtherEntity&, std::int32_t, std::string_view) { return {}; }
Taken TakeGroup(BlockEnd&, std::int32_t, std::string_view) { return {}; }

Taken TakeGroup(CircleEntity& circle, std::int32_t code, std::string_view value) {
  switch (code) {
    case 10: return {ReadNumber(value, circle.centre.x), true};
    case 20: return {ReadNumber(value, circle.centre.y), true};
    case 30: return {ReadNumber(value, circle.centre.z), true};
    case 40: return {ReadNumber(value, circle.radius), true};
    case 210: return {ReadNumber(value, circle.extrusion.x)};
    case 220: return {ReadNumber(value, circle.extrusion.y)};
    case 230: return {ReadNumber(value, circle.extrusion.z)};
    default: return {};
  }
}

Taken TakeGroup(InsertEntity& insert, std::int32_t code, std::string_view value) {
  ArrayReference& array = insert.placement;
  BlockReference& reference = array.reference;
  switch (code) {
    case 2: insert.block_name = std::string(value); return {};
    case 10: return {ReadNumber(value, reference.insertion_point.x)};
    case 20: return {ReadNumber(value, reference.insertion_point.y)};
    case 30: return {ReadNumber(value, reference.insertion_point.z)};
    case 41: return {ReadNumber(value, reference.scale.x)};
    case 42: return {ReadNumber(value, reference.scale.y)};
    case 43: return {ReadNumber(value, reference.scale.z)};
    case 44: return {ReadNumber(value, array.column_spacing)};
    case 45: return {ReadNumber(value, array.row_spacing)};
    case 50: return {ReadNumber(value, reference.rotation_degrees)};
    case 70: return {ReadCount(value, array.columns)};
    case 71: return {ReadCount(value, array.rows)};
    case 210: return {ReadNumber(value, reference.extrusion.x)};
    case 220: return {ReadNumber(value, reference.extrusion.y)};
    case 230: return {ReadNumber(value, reference.extrusion.z)};
    default: return {};
  }
}

Taken TakeGroup(GraphicsEntity& graphics, std::int32_t code, std::string_view value) {
  if (code == 2) graphics.block_name = std::string(value);
  return {};
}

Taken TakeGroup(BlockStart& block, std::int32_t code, std::string_view value) {
  switch (code) {
    case 2: block.name = std::string(value); return {};
    case 10: return {ReadNumber(value, block.base_point.x)};
    case 20: return {ReadNumber(value, block.base_point.y)};
    case 30: return {ReadNumber(value, block.base_point.z)};
    default: return {};
  }
}

// The groups of one entity into `record`, up to the next code-0 pair. One loop for each kind.
template <typename Record>
EntityStatus ReadGroupsInto(DxfTextReader& reader, GroupPair& pair, Record& record) {
  EntityStatus status;
  double paper_space = 0;
  while (!reader.AtEnd()) {
    ReadGroupPair(reader, pair);
    const std::int32_t code = GroupCodeOf(pair.code);
    if (code == 0) {
      status.at_next_entity = true;  // left current for the scan
      break;
    }
    const Taken taken = code == 67 ? Taken{ReadNumber(pair.value, paper_space)}
                                   : TakeGroup(record, code, pair.value);
    if (taken.in_range) continue;
    status.beyond_range = true;
    if (taken.ends_entity) break;
  }
  status.paper_space = paper_space == 1;
  return status;
}

// The longest type name that EntityNamed knows.
constexpr std::size_t kLongestTypeName = sizeof "LARGE_RADIAL_DIMENSION" - 1;

}  // namespace

Entity EntityNamed(std::string_view type) {
  // Upper-cased once, then compared whole: nearly every entity is of a kind no scan uses.
  const std::string_view trimmed = WithoutBlanks(type);
  if (trimmed.size() > kLongestTypeName) return OtherEntity{};
  char upper[kLongestTypeName];
  for (std::size_t i = 0; i < trimmed.size(); ++i) upper[i] = UpperAscii(trimmed[i]);
  const std::string_view name(upper, trimmed.size());
  if (name == "CIRCLE") return CircleEntity{};
  if (name == "INSERT" || name == "MINSERT") return InsertEntity{};
  if (name == "DIMENSION" || name == "ARC_DIMENSION" || name == "LARGE_RADIAL_DIMENSION" ||
      name == "ACAD_TABLE") {
    return GraphicsEntity{};
  }
  if (name == "BLOCK") return BlockStart{};
  if (name == "ENDBLK") return BlockEnd{};
  return OtherEntity{};
}

EntityStatus ReadCircle(DxfTextReader& reader, GroupPair& pair, CircleEntity& circle) {
  return ReadGroupsInto(reader, pair, circle);
}

EntityStatus ReadEntityInto(DxfTextReader& reader, GroupPair& pair, Entity& entity) {
  return std::visit([&](auto& record) { return ReadGroupsInto(reader, pair, record); }, entity);
}

EntityRead ReadEntity(DxfTextReader& reader, GroupPair& pair, Entity kind) {
  EntityRead read{std::move(kind), {}};
  read.status = ReadEntityInto(reader, pair, read.entity);
  return read;
}

}  // namespace velunor
