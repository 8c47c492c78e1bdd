/*
 * Fills the records of lines, splines and texts one group pair at a time. ReadGroupsInto calls the
 * overload for the record's type on each pair, and the returned Taken tells it whether a number
 * was in range and whether a value was cut; neither stops the reading here. Lists and text chunks
 * grow in file order, so the order of the pairs matters.
 */
#include <string>
#include <vector>

#include "entity/group_taking.h"

namespace velunor::groups {
Taken TakeGroup(LineEntity& line, std::int32_t code, std::string_view value) {
  switch (code) {
    case 10: return {ReadNumber(value, line.start.x)};
    case 20: return {ReadNumber(value, line.start.y)};
    case 30: return {ReadNumber(value, line.start.z)};
    case 11: return {ReadNumber(value, line.end.x)};
    case 21: return {ReadNumber(value, line.end.y)};
    case 31: return {ReadNumber(value, line.end.z)};
    default: return {};
  }
}

namespace {

// A number added to a list of a spline; past the list's most, the list is cut.
Taken TakeListed(std::vector<double>& list, std::string_view value) {
  // The value is dropped but reported as in range, so only the cut is noted and later groups are
  // still read.
  if (list.size() >= SplineEntity::kMostValues) return {true, false, false, true};
  list.push_back(0);
  return {ReadNumber(value, list.back())};
}
// A coordinate of a point of a list: x starts a point, y and z set the last one.
Taken TakeListedPoint(std::vector<Vector3>& list, int axis, std::string_view value) {
  if (axis == 0) {
    if (list.size() >= SplineEntity::kMostValues) return {true, false, false, true};
    list.emplace_back();
  }
  // A y or z before the first x has no point to go to, and back() on an empty list is undefined.
  if (list.empty()) return {};
  double* fields[] = {&list.back().x, &list.back().y, &list.back().z};
  return {ReadNumber(value, *fields[axis])};
}

}  // namespace

Taken TakeGroup(SplineEntity& spline, std::int32_t code, std::string_view value) {
  switch (code) {
    case 70: spline.flags = static_cast<std::int32_t>(ReadFlags(value)); return {};
    case 71: {
      double degree = 3;
      const bool in_range = ReadNumber(value, degree);
      // Checked before the cast, which is undefined for a double that int32 cannot hold. 3.7 gives
      // 3; a negative, 1e6 or NaN gives -1.
      spline.degree = degree >= 0 && degree < 1e6 ? static_cast<std::int32_t>(degree) : -1;
      return {in_range};
    }
    case 40: return TakeListed(spline.knots, value);
    case 41: return TakeListed(spline.weights, value);
    case 10:
    case 20:
    // Integer division gives the axis: 10, 20, 30 become 0, 1, 2, as do 11, 21, 31 below.
    case 30: return TakeListedPoint(spline.controls, code / 10 - 1, value);
    case 11:
    case 21:
    case 31: return TakeListedPoint(spline.fits, code / 10 - 1, value);
    default: return {};
  }
}

namespace {

// A part of a text, added where there is room.
Taken TakeTextPart(std::string& part, const TextEntity& text, std::string_view value, bool add) {
  // A replaced last part frees its room, so it is not counted. With 500 bytes of chunks and 100 of
  // last, 250 more make 850 when added, 750 when replacing. A part that does not fit is dropped
  // whole.
  const std::size_t kept = text.chunks.size() + (add ? text.last.size() : 0);
  if (kept + value.size() > TextEntity::kMostBytes) return {true, false, false, true};
  add ? part.append(value) : part.assign(value);
  return {};
}

}  // namespace

Taken TakeGroup(TextEntity& text, std::int32_t code, std::string_view value) {
  switch (code) {
    case 10: return {ReadNumber(value, text.at.x)};
    case 20: return {ReadNumber(value, text.at.y)};
    case 30: return {ReadNumber(value, text.at.z)};
    case 40: return {ReadNumber(value, text.height)};
    case 50: return {ReadNumber(value, text.degrees)};
    case 210: return {ReadNumber(value, text.extrusion.x)};
    case 220: return {ReadNumber(value, text.extrusion.y)};
    case 230: return {ReadNumber(value, text.extrusion.z)};
    case 1: return TakeTextPart(text.last, text, value, false);
    case 3: return TakeTextPart(text.chunks, text, value, true);
    default: return {};
  }
}

}  // namespace velunor::groups
