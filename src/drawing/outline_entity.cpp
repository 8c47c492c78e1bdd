#include "drawing/outline_entity.h"

#include <cmath>

#include "drawing/placement.h"
#include "text/ascii_case.h"
#include "text/entity_names.h"

namespace velunor {

// The strokes and the text of an entity of `type` with these groups; nothing for the kinds that
// draw nothing here.
Drawn DrawnBy(std::string_view type, const Groups& g) {
  Drawn drawn;
  const Vector3 extrusion = g.Point(210, {0, 0, 1});
  const auto to_world = [&](Stroke stroke) {
    if (IsPlusZ(extrusion)) return stroke;
    const Placement axes = ObjectToWorld(extrusion);
    for (Vector3& p : stroke) p = axes.Apply(p);
    return stroke;
  };
  if (type == "LINE") {
    drawn.strokes.push_back({g.Point(10), g.Point(11)});
  } else if (type == "CIRCLE") {
    drawn.strokes.push_back(to_world(ArcPoints(g.Point(10), std::fabs(g.Number(40)), 0, 2 * kPi)));
    drawn.circle = {to_world({g.Point(10)}).front(), std::fabs(g.Number(40))};
  } else if (type == "ARC") {
    const double start = g.Number(50) * kPi / 180, end = g.Number(51) * kPi / 180;
    drawn.strokes.push_back(to_world(ArcPoints(g.Point(10), std::fabs(g.Number(40)), start, end)));
  } else if (type == "ELLIPSE") {
    const Vector3 centre = g.Point(10), major = g.Point(11);
    Vector3 normal = extrusion;
    const double length = Length(normal);
    normal = length > 0 ? Scaled(normal, 1 / length) : Vector3{0, 0, 1};
    const Vector3 minor = Scaled(Cross(normal, major), g.Number(40, 1));
    drawn.strokes.push_back(Swept(g.Number(41), g.Number(42, 2 * kPi), [&](double t) {
      return Add(centre, Add(Scaled(major, std::cos(t)), Scaled(minor, std::sin(t))));
    }));
  } else if (type == "LWPOLYLINE") {
    std::vector<Vertex> vertices;
    for (const auto& [code, value] : g.pairs()) {
      if (code == 10) vertices.push_back({CoordinateOf(value), 0, 0});
      if (code == 20 && !vertices.empty()) vertices.back().y = CoordinateOf(value);
      if (code == 42 && !vertices.empty()) vertices.back().bulge = CoordinateOf(value);
    }
    const bool closed = (static_cast<int>(g.Number(70)) & 1) != 0;
    drawn.strokes.push_back(to_world(PolylinePoints(vertices, g.Number(38), closed)));
  } else if (type == "SPLINE") {
    std::vector<Vector3> controls, fits;
    for (const auto& [code, value] : g.pairs()) {
      if (code == 10) controls.push_back({CoordinateOf(value), 0, 0});
      if (code == 20 && !controls.empty()) controls.back().y = CoordinateOf(value);
      if (code == 30 && !controls.empty()) controls.back().z = CoordinateOf(value);
      if (code == 11) fits.push_back({CoordinateOf(value), 0, 0});
      if (code == 21 && !fits.empty()) fits.back().y = CoordinateOf(value);
      if (code == 31 && !fits.empty()) fits.back().z = CoordinateOf(value);
    }
    Stroke points =
        SplinePoints(static_cast<int>(g.Number(71, 3)), g.Numbers(40), controls, g.Numbers(41));
    drawn.strokes.push_back(!points.empty() ? std::move(points) : !fits.empty() ? fits : controls);
  } else if (type == "POINT") {
    const Vector3 at = g.Point(10);
    drawn.strokes.push_back({at, at});
  } else if (type == "TEXT" || type == "MTEXT") {
    std::string text;
    for (const auto& [code, value] : g.pairs()) {
      if (code == 3) text += value;
    }
    text += g.Text(1);
    Vector3 at = g.Point(10);
    if (type == "TEXT") at = to_world({at}).front();
    drawn.text =
        Drawn::Text{at, g.Number(40), g.Number(50), type == "MTEXT" ? PlainText(text) : text};
  }
  return drawn;
}

}  // namespace velunor
