#ifndef VELUNOR_ENTITY_ENTITY_RECORDS_H_
#define VELUNOR_ENTITY_ENTITY_RECORDS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velunor {

struct Vector3 {
  double x = 0;
  double y = 0;
  double z = 0;
};

// The entity that drew a round hole.
// A POINT is a drill mark: a hole of radius 0.
// A hole may also be drawn by a closed SPLINE, by a closed polyline of straight sides (a regular
// polygon), or by pieces joined end to end into a loop: LINEs, ARCs, the segments of polylines,
// SPLINEs, or a mix of them.
enum class Shape : std::uint8_t {
  kCircle,
  kArc,
  kLwPolyline,
  kPolyline,
  kEllipse,
  kPoint,
  kSpline,
  kPolygon,
  kLines,
  kArcs,
  kSplines,
  kPieces
};

// The entity's name, as the hole list's `shape` column writes it. A switch without a default, so
// that a shape added above and forgotten here is a compile error.
constexpr std::string_view ShapeName(Shape shape) {
  switch (shape) {
    case Shape::kCircle: return "CIRCLE";
    case Shape::kArc: return "ARC";
    case Shape::kLwPolyline: return "LWPOLYLINE";
    case Shape::kPolyline: return "POLYLINE";
    case Shape::kEllipse: return "ELLIPSE";
    case Shape::kPoint: return "POINT";
    case Shape::kSpline: return "SPLINE";
    case Shape::kPolygon: return "POLYGON";
    case Shape::kLines: return "LINES";
    case Shape::kArcs: return "ARCS";
    case Shape::kSplines: return "SPLINES";
    case Shape::kPieces: return "PIECES";
  }
  return {};
}

// A CIRCLE: centre in its object coordinates. A round hole drawn by another entity is a circle
// too, with the shape that drew it; and a POINT, with its place (in world coordinates) as the
// centre and no radius.
struct CircleEntity {
  Vector3 centre;
  double radius = 0;
  Vector3 extrusion{0, 0, 1};
  Shape shape = Shape::kCircle;
};

// An ARC: centre in its object coordinates, angles in degrees.
// A number of a group kept as its text, to be read only if it is needed. A text too long for
// the room is read at once.
struct NumberText {
  static constexpr std::size_t kRoom = 32;
  char text[kRoom];
  std::uint8_t size = 0;
};

// An ARC: centre in its object coordinates, angles in degrees. Most arcs are no holes, so the
// centre and the radius (groups 10, 20, 30, 40) are kept as text until ReadArcCircle reads them.
struct ArcEntity {
  CircleEntity circle{{}, 0, {0, 0, 1}, Shape::kArc};
  NumberText circle_texts[4];  // 10, 20, 30, 40: the last of each, while not yet read
  double start_degrees = 0;
  double end_degrees = 0;
};

// A vertex of a polyline, with its bulge (the tangent of a quarter of the arc's angle to the next
// vertex) and its widths.
struct PolylineVertex {
  double x = 0;
  double y = 0;
  double bulge = 0;
  double start_width = 0;
  double end_width = 0;
};

// An LWPOLYLINE, or a POLYLINE with its VERTEX entities: vertices in object coordinates at the
// elevation given. The first few vertices are kept: a round hole of two bulges has two or three.
// Where `keeps_path`, every vertex is kept in `path` too, up to kMostPathVertices: for an outline,
// which draws the polyline, or for a hole list, which finds holes drawn as polygons or as pieces.
// With `stops_where_not_round` (the hole list's), an LWPOLYLINE is read no further once its
// segments are neither all straight and of one length nor all bulged: `path` then ends there and
// `not_round` says so.
struct PolylineEntity {
  static constexpr std::size_t kMostVertices = 3;
  static constexpr std::size_t kMostPathVertices = 100'000;
  PolylineVertex vertices[kMostVertices];
  std::vector<PolylineVertex> path;
  bool keeps_path = false;
  bool stops_where_not_round = false;
  bool not_round = false;
  // At most kMostVertices + 1 for an LWPOLYLINE, which is read no further (nor past a count in
  // group 90 above kMostVertices): more vertices make no hole.
  std::int64_t vertex_count = 0;
  double elevation = 0;
  double constant_width = 0;          // LWPOLYLINE 43
  double default_widths[2] = {0, 0};  // POLYLINE 40 and 41, for vertices that give none
  std::int32_t flags = 0;             // 70: 1 closed; POLYLINE 8, 16, 64: 3D, mesh, face mesh
  Vector3 extrusion{0, 0, 1};
  bool lightweight = true;  // LWPOLYLINE, not POLYLINE
};
struct VertexEntity {
  PolylineVertex vertex;
  bool has_widths = false;  // 40 or 41 given
};
struct SequenceEnd {};  // SEQEND, after a POLYLINE's vertices

// An ELLIPSE: centre and major axis (from the centre) in world coordinates, the ratio of the minor
// axis to the major, and the parameters where it starts and ends.
struct EllipseEntity {
  Vector3 centre;
  Vector3 major_axis{1, 0, 0};
  double ratio = 1;
  double start_parameter = 0;
  double end_parameter = 6.283185307179586;  // 2 pi
  Vector3 extrusion{0, 0, 1};
};

// Where a block reference puts the content of its block (see PlacementOf).
struct BlockReference {
  Vector3 insertion_point;
  Vector3 scale{1, 1, 1};
  double rotation_degrees = 0;
  Vector3 extrusion{0, 0, 1};
};

// Where an INSERT (or MINSERT) places its block: once, or as an array of rows and columns. The
// counts are whole numbers of at least 1.
struct ArrayReference {
  BlockReference reference;
  double columns = 1;
  double rows = 1;
  double column_spacing = 0;
  double row_spacing = 0;
};

// An INSERT or MINSERT: the name of its block, as written, and where it places it.
struct InsertEntity {
  std::string block_name;
  ArrayReference placement;
};

// A DIMENSION, ACAD_TABLE or other entity whose graphics are an anonymous block that it shows.
struct GraphicsEntity {
  std::string block_name;
};

// BLOCK, which starts a block definition, and ENDBLK, which ends it.
struct BlockStart {
  std::string name;
  Vector3 base_point;
};
struct BlockEnd {};

// A LINE, from its start to its end, in world coordinates: a piece of a hole, or what an outline
// draws.
struct LineEntity {
  Vector3 start;
  Vector3 end;
};

// A SPLINE: its degree, knots, weights (none: not rational), control points and fit points, each
// list at most kMostValues long (a longer one is cut, and the status says so); flag 1 of group 70
// says it is closed.
struct SplineEntity {
  static constexpr std::size_t kMostValues = 100'000;
  std::int32_t degree = 3;
  std::int32_t flags = 0;
  std::vector<double> knots;
  std::vector<double> weights;
  std::vector<Vector3> controls;
  std::vector<Vector3> fits;
};

// A TEXT or an MTEXT: where it stands (a TEXT's in its object coordinates), how high, at what
// angle, and what it says as written: an MTEXT's chunks (group 3) then its last part (group 1),
// with its formatting codes; at most kMostBytes.
struct TextEntity {
  static constexpr std::size_t kMostBytes = 1 << 20;
  Vector3 at;
  double height = 0;
  double degrees = 0;
  std::string chunks;  // group 3, one after the other
  std::string last;    // group 1
  Vector3 extrusion{0, 0, 1};
  bool formatted = false;  // MTEXT
};

// An entity of a kind that no scan uses.
struct OtherEntity {};

// The kinds of entity that the scans read. A new kind is one record here, its groups in
// entity_reader.cpp, and its case where a scan places it.
using Entity = std::variant<OtherEntity, CircleEntity, InsertEntity, GraphicsEntity, BlockStart,
                            BlockEnd, ArcEntity, PolylineEntity, VertexEntity, SequenceEnd,
                            EllipseEntity, LineEntity, SplineEntity, TextEntity>;

// What an entity says as text: its layer (group 8; "0" when it names none) and its handle
// (group 5), as written.
struct EntityText {
  std::string layer = "0";
  std::string handle;
};

}  // namespace velunor

#endif  // VELUNOR_ENTITY_ENTITY_RECORDS_H_
