#ifndef VELUNOR_DRAWING_CIRCLE_FIT_H_
#define VELUNOR_DRAWING_CIRCLE_FIT_H_

#include <optional>
#include <vector>

// The circle that points of a plane lie on, for holes drawn in pieces, as polygons or as splines.
namespace velunor {

struct PlanePoint {
  double x = 0;
  double y = 0;
};

struct PlaneCircle {
  PlanePoint centre;
  double radius = 0;
};

// How far the points of a drawn hole may lie from its circle, as a part of its radius: the
// vertices of a polygon and the ends of arcs, as exporters write them with six decimals or more;
// and the points of a spline that approximates a circle (a cubic of four pieces strays 2.7e-4).
inline constexpr double kOnCircle = 1e-4;
inline constexpr double kSplineOnCircle = 2e-3;

// The circle through three points; none where they are on one line (or not finite).
std::optional<PlaneCircle> CircleThrough(const PlanePoint& a, const PlanePoint& b,
                                         const PlanePoint& c);

// The circle nearest to the points in the least squares of their algebraic distances, taken about
// their mean so that far coordinates lose no precision; none for fewer than three points or points
// on one line.
std::optional<PlaneCircle> FitCircle(const std::vector<PlanePoint>& points);

// Whether every point lies on the circle within `tolerance` of its radius.
bool AllOnCircle(const std::vector<PlanePoint>& points, const PlaneCircle& circle,
                 double tolerance);

// Whether two circles are one within `tolerance` of the first's radius: their centres and radii.
bool SameCircle(const PlaneCircle& a, const PlaneCircle& b, double tolerance);

}  // namespace velunor

#endif  // VELUNOR_DRAWING_CIRCLE_FIT_H_
