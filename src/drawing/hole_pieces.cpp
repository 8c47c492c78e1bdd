/*
 * Turns one entity that has been read into a piece of a hole's outline or, for a spline, into a
 * whole hole. PieceOf picks the case by the kind of entity; the case checks that the entity lies
 * in one plane of constant z, brings its ends and any circle into the coordinates of the
 * surrounding space, and the text is added last. SplinePiece and HoleOfSpline share the same
 * curve, fit and tolerance and part only on whether the spline closes, so a spline gives a piece
 * or a hole, not both.
 */
#include "drawing/hole_pieces.h"

#include <cmath>
#include <utility>

#include "drawing/outline_geometry.h"
#include "drawing/placement.h"
#include "entity/overloaded.h"

namespace velunor {
namespace {

// Points of one plane z = constant, within this part of their size.
constexpr double kSamePlane = 1e-9;

// The tolerance is absolute up to a size of 1 and grows with the size above it: near z = 0 heights
// may differ by 1e-9, at z = 5000 by 5e-6.
bool SameZ(double a, double b) {
  return std::fabs(a - b) <= kSamePlane * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Whether an extrusion keeps a plane parallel to the world's XY (+Z or -Z).
bool KeepsXYPlane(const Vector3& extrusion) {
  return extrusion.x == 0 && extrusion.y == 0 && extrusion.z != 0;
}

// Text over the limit refuses the whole piece instead of being cut short: 256 bytes pass, 257 do
// not. With a null `text`, layer and handle stay empty.
std::optional<HolePiece> WithText(HolePiece piece, const EntityText* text) {
  if (text != nullptr) {
    if (text->layer.size() > HolePiece::kMostPieceText ||
        text->handle.size() > HolePiece::kMostPieceText) {
      return std::nullopt;
    }
    piece.layer = text->layer;
    piece.handle = text->handle;
  }
  return piece;
}

std::optional<HolePiece> LinePiece(const LineEntity& line) {
  if (!SameZ(line.start.z, line.end.z)) return std::nullopt;
  HolePiece piece;
  piece.kind = HolePiece::Kind::kLine;
  piece.z = line.start.z;
  piece.start = {line.start.x, line.start.y};
  piece.end = {line.end.x, line.end.y};
  piece.straight_sides = 1;
  piece.side = std::hypot(line.end.x - line.start.x, line.end.y - line.start.y);
  // Written as a negation so that a NaN length fails along with 0; an infinite length passes that
  // test and needs the second one.
  if (!(piece.side > 0) || !std::isfinite(piece.side)) return std::nullopt;
  return piece;
}

std::optional<HolePiece> ArcPiece(ArcEntity& arc) {
  // HoleOfArc decides by the angles alone, so it can come before ReadArcCircle; arc.circle is
  // relied on only after that call has succeeded.
  if (HoleOfArc(arc).kind != ShapeHole::Kind::kNone) return std::nullopt;  // a full turn
  if (!ReadArcCircle(arc) || !KeepsXYPlane(arc.circle.extrusion)) return std::nullopt;
  const CircleEntity& c = arc.circle;
  const double radius = std::fabs(c.radius);
  if (!(radius > 0)) return std::nullopt;
  const Placement axes = ObjectToWorld(c.extrusion);
  // The angles are measured in the object plane, which an extrusion of -Z mirrors. So each end is
  // worked out there first and then mapped as a point; the angles themselves could not be used in
  // world coordinates.
  const auto at = [&](double degrees) {
    const double a = degrees * kPi / 180;
    return axes.Apply(
        {c.centre.x + radius * std::cos(a), c.centre.y + radius * std::sin(a), c.centre.z});
  };
  const Vector3 start = at(arc.start_degrees), end = at(arc.end_degrees),
                centre = axes.Apply(c.centre);
  HolePiece piece;
  piece.kind = HolePiece::Kind::kArc;
  piece.z = centre.z;
  piece.start = {start.x, start.y};
  piece.end = {end.x, end.y};
  piece.circle = PlaneCircle{{centre.x, centre.y}, radius};
  // One sum tests six coordinates at once, since an infinity or a NaN in one of them leaves the
  // sum infinite or NaN.
  if (!std::isfinite(start.x + start.y + end.x + end.y + centre.x + centre.y)) return std::nullopt;
  return piece;
}

std::optional<HolePiece> PolylinePiece(const PolylineEntity& polyline) {
  constexpr std::int32_t kClosed = 1, kNotPlanar = 8 | 16 | 64;
  const std::vector<PolylineVertex>& path = polyline.path;
  if (polyline.not_round || path.size() < 2 || path.size() > HolePiece::kMostPieceVertices) {
    return std::nullopt;
  }
  if ((polyline.flags & (kClosed | kNotPlanar)) != 0 || !KeepsXYPlane(polyline.extrusion)) {
    return std::nullopt;  // a closed polyline is a loop of its own
  }
  const std::optional<PathSegments> segments = SegmentsOf(path, false);
  // Vertices that all coincide pass SegmentsOf as straight sides of length 0, so that length is
  // refused here.
  if (!segments || (!segments->arcs && !(segments->side > 0))) return std::nullopt;
  const Placement axes = ObjectToWorld(polyline.extrusion);
  const auto in_world = [&](double x, double y) {
    const Vector3 p = axes.Apply({x, y, polyline.elevation});
    return PlanePoint{p.x, p.y};
  };
  HolePiece piece;
  piece.kind = HolePiece::Kind::kSegments;
  piece.z = axes.Apply({0, 0, polyline.elevation}).z;
  piece.start = in_world(path.front().x, path.front().y);
  piece.end = in_world(path.back().x, path.back().y);
  // The first and last vertices are already `start` and `end`. A path of 4 vertices puts 2 points
  // here and has 3 straight sides; a path of 2 puts none.
  for (std::size_t i = 1; i + 1 < path.size(); ++i) {
    piece.between.push_back(in_world(path[i].x, path[i].y));
  }
  if (segments->arcs) {
    piece.circle = PlaneCircle{in_world(segments->arcs->centre.x, segments->arcs->centre.y),
                               segments->arcs->radius};
  } else {
    piece.straight_sides = static_cast<std::uint32_t>(segments->count);
    piece.side = segments->side;
  }
  return piece;
}

// The points of a spline, where they lie in one plane of constant z: its curve, or its fit points
// (or control points) where the curve cannot be evaluated.
std::optional<std::pair<Stroke, double>> SplineCurve(const SplineEntity& spline) {
  Stroke points = SplinePoints(spline.degree, spline.knots, spline.controls, spline.weights);
  if (points.empty()) points = !spline.fits.empty() ? spline.fits : spline.controls;
  // Fewer than three points do not determine a circle.
  if (points.size() < 3) return std::nullopt;
  // Heights are compared with the first point, not with the neighbour, so a slow climb along the
  // curve cannot pass as flat.
  for (const Vector3& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !SameZ(p.z, points[0].z)) return std::nullopt;
  }
  // Taken before the move below, which leaves `points` without its values.
  const double z = points[0].z;
  return std::pair{std::move(points), z};
}

std::vector<PlanePoint> InPlane(const Stroke& stroke) {
  std::vector<PlanePoint> points;
  points.reserve(stroke.size());
  for (const Vector3& p : stroke) points.push_back({p.x, p.y});
  return points;
}

// `points` must not be empty; SplineCurve gives at least three. The gap allowed grows with the
// radius, so the answer does not depend on the drawing's unit.
bool EndsMeet(const std::vector<PlanePoint>& points, double radius) {
  const PlanePoint& a = points.front();
  const PlanePoint& b = points.back();
  return std::hypot(a.x - b.x, a.y - b.y) <= kOnCircle * radius;
}

std::optional<HolePiece> SplinePiece(const SplineEntity& spline) {
  const auto curve = SplineCurve(spline);
  if (!curve) return std::nullopt;
  const std::vector<PlanePoint> points = InPlane(curve->first);
  const std::optional<PlaneCircle> circle = FitCircle(points);
  if (!circle || !AllOnCircle(points, *circle, kSplineOnCircle)) return std::nullopt;
  if ((spline.flags & 1) != 0 || EndsMeet(points, circle->radius)) return std::nullopt;  // whole
  HolePiece piece;
  piece.kind = HolePiece::Kind::kSpline;
  piece.z = curve->second;
  piece.start = points.front();
  piece.end = points.back();
  piece.circle = circle;
  // The piece carries the tolerance its points were checked with, in place of the default
  // kOnCircle.
  piece.circle_tolerance = kSplineOnCircle;
  return piece;
}

}  // namespace

// The arc's case takes its entity by non-const reference because ReadArcCircle needs it so. The
// generic last case takes every other kind, so a kind newly added to Entity compiles here and
// gives no piece until it gets a case of its own.
std::optional<HolePiece> PieceOf(Entity& entity, const EntityText* text) {
  std::optional<HolePiece> piece =
      std::visit(Overloaded{
                     [](const LineEntity& line) { return LinePiece(line); },
                     [](ArcEntity& arc) { return ArcPiece(arc); },
                     [](const PolylineEntity& polyline) { return PolylinePiece(polyline); },
                     [](const SplineEntity& spline) { return SplinePiece(spline); },
                     [](const auto&) { return std::optional<HolePiece>(); },
                 },
                 entity);
  if (!piece) return std::nullopt;
  return WithText(std::move(*piece), text);
}

ShapeHole HoleOfSpline(const SplineEntity& spline) {
  const auto curve = SplineCurve(spline);
  if (!curve) return {};
  const std::vector<PlanePoint> points = InPlane(curve->first);
  const std::optional<PlaneCircle> circle = FitCircle(points);
  if (!circle || !AllOnCircle(points, *circle, kSplineOnCircle)) return {};
  // Either the closed flag or ends that meet is enough; an open arc of a circle is left to
  // SplinePiece.
  if ((spline.flags & 1) == 0 && !EndsMeet(points, circle->radius)) return {};
  // The spline's points are used as world coordinates, so the extrusion is set to +Z, for which
  // object and world coordinates are the same.
  return {ShapeHole::Kind::kHole,
          {{circle->centre.x, circle->centre.y, curve->second},
           circle->radius,
           {0, 0, 1},
           Shape::kSpline}};
}

}  // namespace velunor
