/*
 * Turns one entity record into the strokes or text it draws. DrawnBy picks a helper by the
 * record's type; the helper computes points, and ToWorld moves them where the record is in object
 * coordinates. Lines, points, ellipses and splines skip that step.
 */
#include "drawing/outline_entity.h"

#include <cmath>
#include <utility>

#include "drawing/placement.h"
#include "entity/entity_reader.h"
#include "entity/overloaded.h"

namespace velunor {
namespace {

// A stroke in the object coordinates of `extrusion`, taken to the world.
Stroke ToWorld(Stroke stroke, const Vector3& extrusion) {
  if (IsPlusZ(extrusion)) return stroke;
  const Placement axes = ObjectToWorld(extrusion);
  for (Vector3& p : stroke) p = axes.Apply(p);
  return stroke;
}

Drawn Strokes(Stroke stroke) {
  Drawn drawn;
  drawn.strokes.push_back(std::move(stroke));
  return drawn;
}

Drawn DrawnArc(ArcEntity& arc) {
  // Must come before the circle is used, since it fills in the centre and radius; an arc it cannot
  // read draws nothing.
  if (!ReadArcCircle(arc)) return {};
  const CircleEntity& c = arc.circle;
  const double start = arc.start_degrees * kPi / 180, end = arc.end_degrees * kPi / 180;
  return Strokes(ToWorld(ArcPoints(c.centre, std::fabs(c.radius), start, end), c.extrusion));
}

Drawn DrawnCircle(const CircleEntity& circle) {
  // The same point twice makes a stroke of one segment without length; OutlineScan skips strokes
  // of fewer than two points.
  if (circle.shape == Shape::kPoint) return Strokes({circle.centre, circle.centre});
  return Strokes(
      ToWorld(ArcPoints(circle.centre, std::fabs(circle.radius), 0, 2 * kPi), circle.extrusion));
}

Drawn DrawnEllipse(const EllipseEntity& e) {
  Vector3 normal = e.extrusion;
  const double length = Length(normal);
  // With a unit normal, the minor axis is exactly `ratio` times as long as the major: normal (0,
  // 0, 1), major axis (4, 0, 0) and ratio 0.5 give (0, 2, 0). A normal without length becomes +Z.
  normal = length > 0 ? Scaled(normal, 1 / length) : Vector3{0, 0, 1};
  const Vector3 minor = Scaled(Cross(normal, e.major_axis), e.ratio);
  return Strokes(Swept(e.start_parameter, e.end_parameter, [&](double t) {
    return Add(e.centre, Add(Scaled(e.major_axis, std::cos(t)), Scaled(minor, std::sin(t))));
  }));
}

Drawn DrawnPolyline(const PolylineEntity& polyline) {
  if (!polyline.lightweight && (polyline.flags & (16 | 64)) != 0) return {};  // meshes
  std::vector<Vertex> vertices;
  vertices.reserve(polyline.path.size());
  for (const PolylineVertex& v : polyline.path) vertices.push_back({v.x, v.y, v.bulge});
  Stroke points = PolylinePoints(vertices, polyline.elevation, (polyline.flags & 1) != 0);
  // Flag 8 keeps the points as they are, without the extrusion; flags of 9 mean that and closed.
  const bool three_d = !polyline.lightweight && (polyline.flags & 8) != 0;
  return Strokes(three_d ? std::move(points) : ToWorld(std::move(points), polyline.extrusion));
}

Drawn DrawnSpline(const SplineEntity& s) {
  // Comes back empty when the knots do not fit: degree 3 with 4 control points needs 8 knots. The
  // fit points then stand in, or failing those the control points, joined by straight lines.
  Stroke points = SplinePoints(s.degree, s.knots, s.controls, s.weights);
  return Strokes(!points.empty() ? std::move(points) : !s.fits.empty() ? s.fits : s.controls);
}

Drawn DrawnText(const TextEntity& t) {
  Drawn drawn;
  // Joined before PlainText runs, so a formatting code split between the two parts is still
  // recognised.
  const std::string text = t.chunks + t.last;
  // A TEXT stands in its object coordinates; an MTEXT's point is in the world already.
  const Vector3 at = t.formatted ? t.at : ToWorld({t.at}, t.extrusion).front();
  drawn.text = Drawn::Text{at, t.height, t.degrees, t.formatted ? PlainText(text) : text};
  return drawn;
}

}  // namespace

Drawn DrawnBy(Entity& entity) {
  // The fallback must stay `const auto&`: a plain `auto&` would match the non-const records better
  // than the `const` handlers and leave those kinds undrawn.
  return std::visit(Overloaded{
                        [](const LineEntity& line) {
                          return Strokes({line.start, line.end});
                        },
                        [](const CircleEntity& circle) { return DrawnCircle(circle); },
                        [](ArcEntity& arc) { return DrawnArc(arc); },
                        [](const EllipseEntity& ellipse) { return DrawnEllipse(ellipse); },
                        [](const PolylineEntity& polyline) { return DrawnPolyline(polyline); },
                        [](const SplineEntity& spline) { return DrawnSpline(spline); },
                        [](const TextEntity& text) { return DrawnText(text); },
                        [](const auto&) { return Drawn(); },
                    },
                    entity);
}

}  // namespace velunor
