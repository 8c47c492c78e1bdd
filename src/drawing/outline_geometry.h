#ifndef VELUNOR_DRAWING_OUTLINE_GEOMETRY_H_
#define VELUNOR_DRAWING_OUTLINE_GEOMETRY_H_

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/placement.h"

// The lines that the preview's outline draws of each kind of geometry, and the text it shows.
namespace velunor {

inline constexpr double kPi = std::numbers::pi;
// Segments of a full turn of a circle, an arc or an ellipse; of each knot span of a spline.
inline constexpr int kSegmentsPerTurn = 72;
inline constexpr int kSegmentsPerSpan = 8;
inline constexpr std::size_t kMostSplinePoints = 4096;
inline constexpr int kHighestSplineDegree = 25;

using Stroke = std::vector<Vector3>;

inline Vector3 Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The points that `point_at(angle)` gives from `start` to `end` radians counterclockwise, in as
// many segments as that part of a turn takes (two at least), a turn at most: the angles are taken
// into one turn first, so that any finite angle, however large, takes the same few steps. None
// for an angle that is not finite.
template <typename PointAt>
Stroke Swept(double start, double end, PointAt point_at) {
  if (!std::isfinite(start) || !std::isfinite(end)) return {};
  start = std::fmod(start, 2 * kPi);
  end = std::fmod(end, 2 * kPi);
  if (end <= start) end += 2 * kPi;
  const int segments =
      std::max(2, static_cast<int>(std::ceil((end - start) / (2 * kPi) * kSegmentsPerTurn)));
  Stroke points;
  for (int i = 0; i <= segments; ++i)
    points.push_back(point_at(start + (end - start) * i / segments));
  return points;
}

// A polyline's vertices (x, y, bulge) at an elevation, in its object coordinates.
struct Vertex {
  double x, y, bulge;
};

// The points of a polyline through its vertices, with the arcs of their bulges, at an elevation;
// back to the first where `closed`.
Stroke PolylinePoints(const std::vector<Vertex>& vertices, double elevation, bool closed);

// The points of an arc of a circle in its plane, from `start` to `end` radians counterclockwise.
Stroke ArcPoints(const Vector3& centre, double radius, double start, double end);

// A B-spline (rational where weights are given) at `samples` points over its knots' range, by de
// Boor's algorithm; none where its knots do not fit its control points, or where its degree is
// beyond what drawings use (each point costs the square of the degree): then its control points
// stand in.
Stroke SplinePoints(int degree, const std::vector<double>& knots,
                    const std::vector<Vector3>& controls, const std::vector<double>& weights);

// An MTEXT's text without its formatting codes: paragraphs and line breaks as blanks, the codes
// with arguments (\f...; \H...;) and the braces of groups left out.
std::string PlainText(std::string_view text);

// A TEXT's special characters as they show: %%d a degree sign, %%c a diameter sign, %%p plus or
// minus, %%% a percent sign; the underline and overline switches (%%u, %%o) show nothing.
std::string WithSpecialCharacters(std::string_view text);

}  // namespace velunor

#endif  // VELUNOR_DRAWING_OUTLINE_GEOMETRY_H_
