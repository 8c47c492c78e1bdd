#include "drawing/drawing_reader.h"

#include <cfenv>
#include <cmath>

#include "conversion/coordinate.h"
#include "conversion/group_code.h"
#include "drawing/entity_names.h"

namespace velunor {
namespace {

void ReadNumber(std::string_view value, double& field) {
  if (value.empty()) return;
  try {
    field = CoordinateOf(value);
  } catch (const CoordinateOverflow&) {
    std::feclearexcept(FE_ALL_EXCEPT);
  }
}

// A count of columns or rows: a whole number of at least 1.
void ReadCount(std::string_view value, std::int64_t& count) {
  double number = static_cast<double>(count);
  ReadNumber(value, number);
  constexpr double kLargest = 1e12;  // far beyond what the circle limit lets through
  count = number >= 1 ? static_cast<std::int64_t>(std::fmin(std::floor(number), kLargest)) : 1;
}

// Groups 10, 20, 30 (or 210, 220, 230, ...) into a point: `first` is the code of x.
bool ReadPointGroup(std::int32_t code, std::int32_t first, std::string_view value, Vector3& point) {
  if (code == first) ReadNumber(value, point.x);
  else if (code == first + 10) ReadNumber(value, point.y);
  else if (code == first + 20) ReadNumber(value, point.z);
  else return false;
  return true;
}

bool IsPaperSpace(std::string_view value) {
  double flag = 0;
  ReadNumber(value, flag);
  return flag == 1;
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

CircleEntity DrawingReader::ReadCircle(bool& paper_space) {
  CircleEntity circle;
  paper_space = false;
  ReadGroups([&](std::int32_t code, std::string_view value) {
    if (ReadPointGroup(code, 10, value, circle.centre) || ReadPointGroup(code, 210, value, circle.extrusion)) return;
    if (code == 40) ReadNumber(value, circle.radius);
    else if (code == 67) paper_space = IsPaperSpace(value);
  });
  return circle;
}

InsertEntity DrawingReader::ReadInsert(bool& paper_space) {
  InsertEntity insert;
  BlockReference& reference = insert.reference;
  paper_space = false;
  ReadGroups([&](std::int32_t code, std::string_view value) {
    if (ReadPointGroup(code, 10, value, reference.insertion_point) ||
        ReadPointGroup(code, 210, value, reference.extrusion)) {
      return;
    }
    switch (code) {
      case 2: insert.block_key = NameKey(value); break;
      case 41: ReadNumber(value, reference.scale.x); break;
      case 42: ReadNumber(value, reference.scale.y); break;
      case 43: ReadNumber(value, reference.scale.z); break;
      case 44: ReadNumber(value, insert.column_spacing); break;
      case 45: ReadNumber(value, insert.row_spacing); break;
      case 50: ReadNumber(value, reference.rotation_degrees); break;
      case 67: paper_space = IsPaperSpace(value); break;
      case 70: ReadCount(value, insert.columns); break;
      case 71: ReadCount(value, insert.rows); break;
      default: break;
    }
  });
  return insert;
}

Vector3 DrawingReader::ReadBlockStart(std::string& name) {
  Vector3 base_point;
  ReadGroups([&](std::int32_t code, std::string_view value) {
    if (code == 2) name = std::string(value);
    else ReadPointGroup(code, 10, value, base_point);
  });
  return base_point;
}

}  // namespace velunor
