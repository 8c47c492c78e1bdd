/*
 * Finds circles from points of a plane and checks points or other circles against them.
 * CircleThrough solves for three points exactly, FitCircle for three or more by least squares;
 * both give nothing when the points are nearly on a line or the result is not finite. Neither says
 * how well the points fit, which is what AllOnCircle measures.
 */
#include "drawing/circle_fit.h"

#include <cmath>

namespace velunor {

std::optional<PlaneCircle> CircleThrough(const PlanePoint& a, const PlanePoint& b,
                                         const PlanePoint& c) {
  const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
  const double d = 2 * (bx * cy - by * cx);
  const double scale = (bx * bx + by * by) * (cx * cx + cy * cy);
  // The ratio compared is four times the squared sine of the angle at `a`, so the size of the
  // triangle does not matter. The negated form also rejects NaN and coinciding points.
  if (!(std::fabs(d) * std::fabs(d) > 1e-24 * scale)) return std::nullopt;  // on one line
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  // The centre relative to `a`: for (0, 0), (2, 0), (0, 2), d is 8 and both offsets are 1.
  const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
  const PlaneCircle circle{{a.x + ux, a.y + uy}, std::hypot(ux, uy)};
  if (!std::isfinite(circle.centre.x) || !std::isfinite(circle.centre.y) ||
      !std::isfinite(circle.radius)) {
    return std::nullopt;
  }
  return circle;
}

std::optional<PlaneCircle> FitCircle(const std::vector<PlanePoint>& points) {
  if (points.size() < 3) return std::nullopt;
  double mx = 0, my = 0;
  for (const PlanePoint& p : points) mx += p.x, my += p.y;
  mx /= static_cast<double>(points.size());
  my /= static_cast<double>(points.size());
  // The normal equations of u^2 + v^2 + D u + E v + F = 0 about the mean, where sums of u and v
  // are 0.
  double suu = 0, svv = 0, suv = 0, suuu = 0, svvv = 0, suvv = 0, svuu = 0;
  for (const PlanePoint& p : points) {
    const double u = p.x - mx, v = p.y - my;
    suu += u * u, svv += v * v, suv += u * v;
    suuu += u * u * u, svvv += v * v * v, suvv += u * v * v, svuu += v * u * u;
  }
  const double det = suu * svv - suv * suv;
  if (!(std::fabs(det) > 1e-24 * (suu * svv + 1e-300))) return std::nullopt;
  const double ru = (suuu + suvv) / 2, rv = (svvv + svuu) / 2;
  const double uc = (ru * svv - rv * suv) / det, vc = (rv * suu - ru * suv) / det;
  const double n = static_cast<double>(points.size());
  // For the four points one unit from the origin along the axes, suu and svv are 2, the centre is
  // 0 and the radius is sqrt(4 / 4) = 1.
  const double radius = std::sqrt(uc * uc + vc * vc + (suu + svv) / n);
  const PlaneCircle circle{{mx + uc, my + vc}, radius};
  if (!std::isfinite(circle.centre.x) || !std::isfinite(circle.centre.y) ||
      !std::isfinite(radius)) {
    return std::nullopt;
  }
  return circle;
}

bool AllOnCircle(const std::vector<PlanePoint>& points, const PlaneCircle& circle,
                 double tolerance) {
  const double most = tolerance * circle.radius;
  for (const PlanePoint& p : points) {
    const double distance = std::hypot(p.x - circle.centre.x, p.y - circle.centre.y);
    // Radius 5 and tolerance 1e-4 allow 0.0005 either way. A NaN distance fails, and an empty list
    // passes.
    if (!(std::fabs(distance - circle.radius) <= most)) return false;
  }
  return true;
}

bool SameCircle(const PlaneCircle& a, const PlaneCircle& b, double tolerance) {
  // Only the radius of `a` sets the limit, so swapping the circles can change a borderline answer.
  const double most = tolerance * a.radius;
  return std::fabs(a.radius - b.radius) <= most &&
         std::hypot(a.centre.x - b.centre.x, a.centre.y - b.centre.y) <= most;
}

}  // namespace velunor
