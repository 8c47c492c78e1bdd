#include "entity/entity_reader.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "entity/group_taking.h"
#include "numbers/coordinate.h"
#include "reader/group_code.h"
#include "text/ascii_case.h"
#include "text/entity_names.h"

namespace velunor {
namespace {

using groups::ReadFlags;
using groups::ReadNumber;
using groups::TakeGroup;
using groups::Taken;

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
// The slot of an arc's centre or radius group, or -1.
int ArcCircleSlot(std::int32_t code) {
  return code == 10 ? 0 : code == 20 ? 1 : code == 30 ? 2 : code == 40 ? 3 : -1;
}

double& ArcCircleField(CircleEntity& circle, int slot) {
  double* fields[] = {&circle.centre.x, &circle.centre.y, &circle.centre.z, &circle.radius};
  return *fields[slot];
}

Taken TakeGroup(ArcEntity& arc, std::int32_t code, std::string_view value) {
  const int slot = ArcCircleSlot(code);
  if (slot >= 0 && !value.empty()) {
    NumberText& kept = arc.circle_texts[slot];
    if (value.size() <= NumberText::kRoom) {
      std::memcpy(kept.text, value.data(), value.size());
      kept.size = static_cast<std::uint8_t>(value.size());
      return {};
    }
    kept.size = 0;  // too long to keep: read now
    return {ReadNumber(value, ArcCircleField(arc.circle, slot))};
  }
  switch (code) {
    case 50: return {ReadNumber(value, arc.start_degrees)};
    case 51: return {ReadNumber(value, arc.end_degrees)};
    default: return {TakeGroup(arc.circle, code, value).in_range};  // never ends the arc
  }
}

// The vertex that groups other than 10 belong to: the one the last 10 started, if it is kept.
PolylineVertex* CurrentVertex(PolylineEntity& polyline) {
  const std::int64_t at = polyline.vertex_count - 1;
  return at >= 0 && at < static_cast<std::int64_t>(PolylineEntity::kMostVertices)
             ? &polyline.vertices[at]
             : nullptr;
}

Taken TakeVertexGroup(PolylineVertex& vertex, std::int32_t code, std::string_view value) {
  switch (code) {
    case 10: return {ReadNumber(value, vertex.x)};
    case 20: return {ReadNumber(value, vertex.y)};
    case 40: return {ReadNumber(value, vertex.start_width)};
    case 41: return {ReadNumber(value, vertex.end_width)};
    case 42: return {ReadNumber(value, vertex.bulge)};
    default: return {};
  }
}

// Whether the whole segments of a path (from each vertex to the next but the last's) may still draw
// a round hole or a piece of one: all straight and of one length (the sides of a regular
// polygon), or all bulged.
bool MayBeRound(const std::vector<PolylineVertex>& path) {
  if (path.size() < 3) return true;
  const auto length = [&](std::size_t i) {
    return std::hypot(path[i + 1].x - path[i].x, path[i + 1].y - path[i].y);
  };
  const bool straight = path[0].bulge == 0;
  const double first = length(0);
  for (std::size_t i = 1; i + 1 < path.size(); ++i) {
    if ((path[i].bulge == 0) != straight) return false;
    if (straight && !(std::fabs(length(i) - first) <= kSidesAlike * first)) return false;
  }
  return true;
}

// Keeps a vertex of an LWPOLYLINE's path: every vertex, none passed over, but where the path can
// no longer be round.
std::optional<Taken> TakePathGroup(PolylineEntity& polyline, std::int32_t code,
                                   std::string_view value) {
  if (!polyline.lightweight || (code != 10 && code != 20 && code != 42)) return std::nullopt;
  if (code == 10) {
    ++polyline.vertex_count;
    if (polyline.path.size() >= PolylineEntity::kMostPathVertices)
      return Taken{true, false, true, true};
    if (polyline.stops_where_not_round && !MayBeRound(polyline.path)) {
      polyline.not_round = true;
      return Taken{true, false, true};
    }
    polyline.path.emplace_back();
  }
  if (polyline.path.empty()) return Taken{};
  const Taken taken = TakeVertexGroup(polyline.path.back(), code, value);
  if (PolylineVertex* vertex = CurrentVertex(polyline)) TakeVertexGroup(*vertex, code, value);
  return taken;
}

Taken TakeGroup(PolylineEntity& polyline, std::int32_t code, std::string_view value) {
  if (polyline.keeps_path) {
    if (const std::optional<Taken> taken = TakePathGroup(polyline, code, value)) return *taken;
  }
  if (polyline.lightweight && code == 90 && !polyline.keeps_path) {
    // The count of vertices comes before them: with more than are kept, the rest is passed over.
    double count = 0;
    const bool in_range = ReadNumber(value, count);
    return {in_range, false, count > static_cast<double>(PolylineEntity::kMostVertices)};
  }
  if (polyline.lightweight && code == 10) {
    // A polyline of more vertices than are kept is no hole: its other groups are not needed.
    if (++polyline.vertex_count > static_cast<std::int64_t>(PolylineEntity::kMostVertices)) {
      return {true, false, true};
    }
  }
  switch (code) {
    case 30: return {ReadNumber(value, polyline.elevation)};  // POLYLINE: its elevation
    case 38: return {ReadNumber(value, polyline.elevation)};  // LWPOLYLINE
    case 43: return {ReadNumber(value, polyline.constant_width)};
    case 70: polyline.flags = static_cast<std::int32_t>(ReadFlags(value)); return {};
    case 210: return {ReadNumber(value, polyline.extrusion.x)};
    case 220: return {ReadNumber(value, polyline.extrusion.y)};
    case 230: return {ReadNumber(value, polyline.extrusion.z)};
    default: break;
  }
  if (!polyline.lightweight) {  // a POLYLINE's widths are those of vertices that give none
    if (code == 40) return {ReadNumber(value, polyline.default_widths[0])};
    if (code == 41) return {ReadNumber(value, polyline.default_widths[1])};
    return {};
  }
  PolylineVertex* vertex = CurrentVertex(polyline);
  if (vertex == nullptr) return {};
  return TakeVertexGroup(*vertex, code, value);
}

Taken TakeGroup(VertexEntity& vertex, std::int32_t code, std::string_view value) {
  vertex.has_widths |= code == 40 || code == 41;
  return TakeVertexGroup(vertex.vertex, code, value);
}

Taken TakeGroup(SequenceEnd&, std::int32_t, std::string_view) { return {}; }

Taken TakeGroup(EllipseEntity& ellipse, std::int32_t code, std::string_view value) {
  switch (code) {
    case 10: return {ReadNumber(value, ellipse.centre.x)};
    case 20: return {ReadNumber(value, ellipse.centre.y)};
    case 30: return {ReadNumber(value, ellipse.centre.z)};
    case 11: return {ReadNumber(value, ellipse.major_axis.x)};
    case 21: return {ReadNumber(value, ellipse.major_axis.y)};
    case 31: return {ReadNumber(value, ellipse.major_axis.z)};
    case 40: return {ReadNumber(value, ellipse.ratio)};
    case 41: return {ReadNumber(value, ellipse.start_parameter)};
    case 42: return {ReadNumber(value, ellipse.end_parameter)};
    case 210: return {ReadNumber(value, ellipse.extrusion.x)};
    case 220: return {ReadNumber(value, ellipse.extrusion.y)};
    case 230: return {ReadNumber(value, ellipse.extrusion.z)};
    default: return {};
  }
}

// A block reference read only to count what it places: its block and its copies. Its other numbers
// are only checked for the double range, which a short decimal without an exponent is always in.
struct CountedReference {
  InsertEntity& insert;
};

bool InRange(std::string_view value) {
  if (value.size() <= 20 && value.find_first_of("eE") == std::string_view::npos) return true;
  double ignored = 0;
  return ReadNumber(value, ignored);
}

Taken TakeGroup(CountedReference& counted, std::int32_t code, std::string_view value) {
  ArrayReference& array = counted.insert.placement;
  switch (code) {
    case 2: counted.insert.block_name = std::string(value); return {};
    case 44: return {ReadNumber(value, array.column_spacing)};
    case 45: return {ReadNumber(value, array.row_spacing)};
    case 70: return {ReadCount(value, array.columns)};
    case 71: return {ReadCount(value, array.rows)};
    case 10:
    case 20:
    case 30:
    case 41:
    case 42:
    case 43:
    case 50:
    case 210:
    case 220:
    case 230: return {InRange(value)};
    default: return {};
  }
}

// The layer and the handle, for a scan that writes them.
void TakeText(EntityText* text, std::int32_t code, std::string_view value) {
  if (text == nullptr) return;
  (code == 8 ? text->layer : text->handle).assign(value);
}

template <typename Record>
EntityStatus ReadGroupsInto(DxfTextReader& reader, GroupPair& pair, Record& record,
                            EntityText* text = nullptr) {
  EntityStatus status;
  double paper_space = 0;
  while (!reader.AtEnd()) {
    ReadGroupPair(reader, pair);
    const std::int32_t code = GroupCodeOf(pair.code);
    if (code == 0) {
      status.at_next_entity = true;  // left current for the scan
      break;
    }
    if (code == 8 || code == 5) TakeText(text, code, pair.value);
    const Taken taken = code == 67 ? Taken{ReadNumber(pair.value, paper_space)}
                                   : TakeGroup(record, code, pair.value);
    status.cut |= taken.cut;
    if (taken.enough) break;  // not at the next entity: the caller passes over the rest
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

Entity EntityNamed(std::string_view type, const EntityKinds& kinds) {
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
  if ((kinds.points || kinds.drawn) && name == "POINT") {
    return CircleEntity{{}, 0, {0, 0, 1}, Shape::kPoint};
  }
  if (!kinds.shapes && !kinds.drawn) return OtherEntity{};
  if (name == "ARC") return ArcEntity{};
  if (name == "LWPOLYLINE" || name == "POLYLINE") {
    PolylineEntity polyline;
    polyline.lightweight = name == "LWPOLYLINE";
    polyline.keeps_path = kinds.drawn || kinds.shapes;
    polyline.stops_where_not_round = !kinds.drawn;
    return polyline;
  }
  if (name == "VERTEX") return VertexEntity{};
  if (name == "SEQEND") return SequenceEnd{};
  if (name == "ELLIPSE") return EllipseEntity{};
  if (name == "LINE") return LineEntity{};
  if (name == "SPLINE") return SplineEntity{};
  if (!kinds.drawn) return OtherEntity{};
  if (name == "TEXT" || name == "MTEXT") {
    TextEntity text;
    text.formatted = name == "MTEXT";
    return text;
  }
  return OtherEntity{};
}

bool ReadArcCircle(ArcEntity& arc) {
  bool in_range = true;
  for (int slot = 0; slot < 4; ++slot) {
    NumberText& kept = arc.circle_texts[slot];
    if (kept.size == 0) continue;
    in_range &= ReadNumber({kept.text, kept.size}, ArcCircleField(arc.circle, slot));
    kept.size = 0;
  }
  return in_range;
}

EntityStatus ReadReferenceToCount(DxfTextReader& reader, GroupPair& pair, InsertEntity& insert) {
  CountedReference counted{insert};
  return ReadGroupsInto(reader, pair, counted);
}

EntityStatus ReadCircle(DxfTextReader& reader, GroupPair& pair, CircleEntity& circle) {
  return ReadGroupsInto(reader, pair, circle);
}

EntityStatus ReadEntityInto(DxfTextReader& reader, GroupPair& pair, Entity& entity,
                            EntityText* text) {
  if (text != nullptr) {  // the strings keep their room from one entity to the next
    text->layer.assign("0");
    text->handle.clear();
  }
  return std::visit([&](auto& record) { return ReadGroupsInto(reader, pair, record, text); },
                    entity);
}

}  // namespace velunor
