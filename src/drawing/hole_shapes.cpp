/*
 * Decides whether an arc, polyline or ellipse is really a full circle, and gives that circle in
 * object coordinates. Arcs and ellipses are judged by their sweep. A polyline is first tried as
 * two half turns and otherwise as a closed path, whose segments must share one circle or form a
 * polygon with its vertices on one. SegmentsOf and BulgeCircle do the geometry of paths and also
 * serve open polylines elsewhere. The functions keep no state, and a shape that fails a test comes
 * back as kNone.
 */
#include "drawing/hole_shapes.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "drawing/placement.h"
#include "entity/entity_reader.h"

namespace velunor {
namespace {

// Whether the sweep from `start` to `end`, taken into (0, full], is a full turn. Equal angles are
// a full turn, so angles equal but for the tolerance are one too, on either side.
bool IsFullTurn(double start, double end, double full) {
  // fmod keeps the sign of its first argument, so a sweep of 0 or less is lifted by one turn. From
  // 350 to 10 degrees, -340 becomes 20, no full turn; from 0 to 360, 0 becomes 360. An end just
  // past the start leaves a tiny sweep, which the second test accepts.
  double sweep = std::fmod(end - start, full);
  if (sweep <= 0) sweep += full;
  return full - sweep <= kShapeTolerance || sweep <= kShapeTolerance;
}

bool IsOne(double value) { return std::fabs(value - 1) <= kShapeTolerance; }

// Both bulges a half turn the same way round.
bool AreHalfTurns(double first, double second) {
  // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half turn and the sign its
  // direction. With opposite signs, the way back would retrace the same half instead of completing
  // the circle.
  return (IsOne(first) && IsOne(second)) || (IsOne(-first) && IsOne(-second));
}

bool HasWidth(const PolylineEntity& polyline) {
  if (polyline.constant_width != 0) return true;
  for (std::int64_t i = 0; i < polyline.vertex_count && i < 2; ++i) {
    const PolylineVertex& vertex = polyline.vertices[i];
    if (vertex.start_width != 0 || vertex.end_width != 0) return true;
  }
  return false;
}

// Transposed, the object coordinate system's map takes world coordinates into it.
Vector3 WorldToObject(const Vector3& point, const Vector3& extrusion) {
  if (IsPlusZ(extrusion)) return point;
  const Placement axes = ObjectToWorld(extrusion);
  // The dot product of the point with object axis `c`. The axes are perpendicular and of unit
  // length, so the transpose is the inverse.
  const auto column = [&](int c) {
    return axes.linear[0][c] * point.x + axes.linear[1][c] * point.y + axes.linear[2][c] * point.z;
  };
  return {column(0), column(1), column(2)};
}

// A closed path of more vertices: all arcs of one circle, or a regular polygon on one circle.
std::optional<PlaneCircle> CircleOfClosedPath(const PolylineEntity& polyline, bool& straight) {
  std::vector<PolylineVertex> path = polyline.path;
  const bool repeats_first =
      path.size() > 2 && path.back().x == path.front().x && path.back().y == path.front().y;
  // Kept, the repeated vertex would add a closing segment of length 0 that matches no other. An
  // octagon written as 9 points becomes 8 vertices with 8 sides.
  if (repeats_first) path.pop_back();
  if (polyline.not_round || ((polyline.flags & 1) == 0 && !repeats_first)) return std::nullopt;
  const std::optional<PathSegments> segments = SegmentsOf(path, true);
  if (!segments) return std::nullopt;
  straight = !segments->arcs;
  if (!straight) return segments->arcs;
  if (segments->count < kFewestPolygonSides) return std::nullopt;
  std::vector<PlanePoint> vertices;
  for (const PolylineVertex& v : path) vertices.push_back({v.x, v.y});
  // Alike sides do not make a polygon round, as a flattened one can have them too, so the vertices
  // must also lie on one circle.
  const std::optional<PlaneCircle> circle = FitCircle(vertices);
  if (!circle || !AllOnCircle(vertices, *circle, kOnCircle)) return std::nullopt;
  return circle;
}

}  // namespace

std::optional<PathSegments> SegmentsOf(const std::vector<PolylineVertex>& path, bool closed) {
  if (path.size() < 2) return std::nullopt;
  PathSegments segments;
  // A closed path has one more segment, from the last vertex back to the first, which the modulo
  // below reaches. On an open path the last vertex's bulge is not looked at.
  segments.count = closed ? path.size() : path.size() - 1;
  const bool straight = path[0].bulge == 0;
  for (std::size_t i = 0; i < segments.count; ++i) {
    const PolylineVertex& a = path[i];
    const PolylineVertex& b = path[(i + 1) % path.size()];
    if ((a.bulge == 0) != straight) return std::nullopt;
    if (straight) {
      const double side = std::hypot(b.x - a.x, b.y - a.y);
      if (i == 0) segments.side = side;
      // Each side is held against the first, so small differences cannot add up along the path.
      // The negated form also refuses a NaN length.
      if (!(std::fabs(side - segments.side) <= kSidesAlike * segments.side)) return std::nullopt;
      continue;
    }
    const PlaneCircle circle = BulgeCircle(a, b);
    if (segments.arcs && !SameCircle(*segments.arcs, circle, kOnCircle)) return std::nullopt;
    if (!segments.arcs) segments.arcs = circle;
  }
  return segments;
}

// From (0,0) to (2,0) with bulge 0.5, the radius is 2 * 1.25 / 2 = 1.25 and `towards` is 0.75 / 2
// = 0.375, which puts the centre at (1, 0.75). A bulge of -0.5 puts it at (1, -0.75), and a half
// turn puts it on the chord.
PlaneCircle BulgeCircle(const PolylineVertex& a, const PolylineVertex& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, chord = std::hypot(dx, dy);
  const double bulge = a.bulge;
  const double radius = chord * (1 + bulge * bulge) / (4 * std::fabs(bulge));
  // From the chord's midpoint along its left normal (of length `chord`), by the part of it that
  // takes there to the centre.
  const double towards = (1 - bulge * bulge) / (4 * bulge);
  return {{(a.x + b.x) / 2 - dy * towards, (a.y + b.y) / 2 + dx * towards}, radius};
}

ShapeHole HoleOfArc(const ArcEntity& arc) {
  if (!IsFullTurn(arc.start_degrees, arc.end_degrees, 360)) return {};
  // The circle is passed on as it stands in the record; a caller that needs its centre calls
  // ReadArcCircle and takes the circle from there.
  return {ShapeHole::Kind::kHole, arc.circle};
}

ShapeHole HoleOfPolyline(const PolylineEntity& polyline) {
  constexpr std::int32_t kClosed = 1, kNotPlanar = 8 | 16 | 64;  // 3D polyline, meshes
  if (!polyline.lightweight && (polyline.flags & kNotPlanar) != 0) return {};
  const PolylineVertex* v = polyline.vertices;
  const bool two = polyline.vertex_count == 2 && (polyline.flags & kClosed) != 0;
  // The count is tested first, so v[2] is read only where there are three vertices. The repeated
  // point closes the path, so the closed flag is not asked for.
  const bool three = polyline.vertex_count == 3 && v[2].x == v[0].x && v[2].y == v[0].y;
  if (!(two || three) || !AreHalfTurns(v[0].bulge, v[1].bulge)) return HoleOfClosedPath(polyline);
  // Two half turns have the vertices at opposite ends of a diameter: (0,0) and (10,0) give radius
  // 5 about (5,0). Coincident vertices give 0 and no hole.
  const double radius = Length({v[1].x - v[0].x, v[1].y - v[0].y, 0}) / 2;
  if (!(radius > 0)) return {};
  const Shape shape = polyline.lightweight ? Shape::kLwPolyline : Shape::kPolyline;
  const CircleEntity circle{{(v[0].x + v[1].x) / 2, (v[0].y + v[1].y) / 2, polyline.elevation},
                            radius,
                            polyline.extrusion,
                            shape};
  return {HasWidth(polyline) ? ShapeHole::Kind::kWithWidth : ShapeHole::Kind::kHole, circle};
}

ShapeHole HoleOfClosedPath(const PolylineEntity& polyline) {
  if (!polyline.keeps_path) return {};
  bool straight = false;
  const std::optional<PlaneCircle> circle = CircleOfClosedPath(polyline, straight);
  if (!circle || !(circle->radius > 0)) return {};
  // `straight` is meaningful only once a circle was found, so it is read after that check.
  const Shape shape = straight               ? Shape::kPolygon
                      : polyline.lightweight ? Shape::kLwPolyline
                                             : Shape::kPolyline;
  const CircleEntity hole{{circle->centre.x, circle->centre.y, polyline.elevation},
                          circle->radius,
                          polyline.extrusion,
                          shape};
  return {HasWidth(polyline) ? ShapeHole::Kind::kWithWidth : ShapeHole::Kind::kHole, hole};
}

ShapeHole HoleOfEllipse(const EllipseEntity& ellipse) {
  if (!IsOne(ellipse.ratio)) return {};
  // The parameters are in radians, and the tolerance is tight: an end written as 6.28318 falls
  // about 5e-6 short of a full turn and is refused.
  if (!IsFullTurn(ellipse.start_parameter, ellipse.end_parameter, 2 * std::numbers::pi)) return {};
  // The major axis is a vector from the centre, so its length is the radius in world and object
  // coordinates alike; only the centre needs converting.
  const double radius = Length(ellipse.major_axis);
  if (!(radius > 0)) return {};
  return {ShapeHole::Kind::kHole,
          {WorldToObject(ellipse.centre, ellipse.extrusion), radius, ellipse.extrusion,
           Shape::kEllipse}};
}

}  // namespace velunor
