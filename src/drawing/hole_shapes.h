#ifndef VELUNOR_DRAWING_HOLE_SHAPES_H_
#define VELUNOR_DRAWING_HOLE_SHAPES_H_

#include <optional>
#include <vector>

#include "drawing/circle_fit.h"
#include "entity/entity_records.h"

namespace velunor {

// What an entity other than CIRCLE draws: a round hole (as the circle it is, in object
// coordinates, with its shape), a filled dot (a round polyline drawn with a width: a mark, not a
// hole), or neither.
struct ShapeHole {
  enum class Kind { kNone, kHole, kWithWidth };
  Kind kind = Kind::kNone;
  CircleEntity circle;
};

// Angles that differ from a full turn by at most this much (in degrees, or radians for an
// ellipse's parameters), and bulges and ratios that differ from 1 by at most this much, count as
// exact.
inline constexpr double kShapeTolerance = 1e-9;

// An ARC whose sweep (end angle minus start angle, taken into (0, 360]) is a full turn: 360, or
// (as equal angles give 360) a sweep within the tolerance of 0.
ShapeHole HoleOfArc(const ArcEntity& arc);

// A 2D polyline (LWPOLYLINE, or POLYLINE with its vertices) of exactly two vertices, closed, whose
// two bulges are both 1 or both -1; or of three whose last repeats the first. The centre is the
// midpoint at the polyline's elevation, the radius half the distance of the two vertices.
// Where its path is kept, also a closed one (or one whose last vertex repeats the first) whose
// segments are all arcs of one circle (its shape the polyline's), or all straight: a regular
// polygon of at least kFewestPolygonSides alike sides whose vertices lie on one circle within
// kOnCircle, which is the hole (kPolygon).
ShapeHole HoleOfPolyline(const PolylineEntity& polyline);

// The closed path of HoleOfPolyline, which the rule of two or three vertices did not take.
ShapeHole HoleOfClosedPath(const PolylineEntity& polyline);

// A polygon of fewer sides is drawn as such, not as a circle.
inline constexpr std::size_t kFewestPolygonSides = 8;

// What the segments of a polyline's path are, in its object coordinates: all straight and alike
// (within kSidesAlike of the first's length, `side`), or all arcs of one circle (`arcs`); none
// where they mix or differ. With `closed`, the last vertex joins the first.
struct PathSegments {
  std::size_t count = 0;
  double side = 0;
  std::optional<PlaneCircle> arcs;
};
std::optional<PathSegments> SegmentsOf(const std::vector<PolylineVertex>& path, bool closed);

// The circle of the arc from `a` to `b` that the bulge of `a` (not 0) draws, in their plane.
PlaneCircle BulgeCircle(const PolylineVertex& a, const PolylineVertex& b);

// An ELLIPSE of ratio 1 over its full parameter range. Its centre, given in world coordinates, is
// taken into the object coordinates of its extrusion (exactly, where that is +Z).
ShapeHole HoleOfEllipse(const EllipseEntity& ellipse);

}  // namespace velunor

#endif  // VELUNOR_DRAWING_HOLE_SHAPES_H_
