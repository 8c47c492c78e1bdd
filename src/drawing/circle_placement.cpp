#include "drawing/circle_placement.h"

#include <cmath>

namespace velunor {
namespace {

double Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Whether `a` and `b`, of the lengths given, are perpendicular within the tolerance. On the unit
// vectors where the product of the lengths would leave the range of doubles.
bool ArePerpendicular(const Vector3& a, const Vector3& b, double length_a, double length_b) {
  const double product = length_a * length_b;
  if (product >= 0x1p-900 && product <= 0x1p900) {
    return std::fabs(Dot(a, b)) <= kCircleTolerance * product;
  }
  return std::fabs(Dot(Scaled(a, 1 / length_a), Scaled(b, 1 / length_b))) <= kCircleTolerance;
}

}  // namespace

bool IsFinite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

CircleInWorld PlaceCircle(const Vector3& centre, double radius, const Placement& whole) {
  const Vector3 at = whole.Apply(centre);
  const Vector3 a = whole.ApplyLinear({radius, 0, 0});
  const Vector3 b = whole.ApplyLinear({0, radius, 0});
  const double length = Length(a);
  const double other = Length(b);
  if (!IsFinite(at) || !std::isfinite(length) || !std::isfinite(other)) {
    return {HoleFate::kOutOfRange, {at.x, at.y, at.z, length}};
  }
  if (length == 0 || other == 0) return {HoleFate::kFlattened, {at.x, at.y, at.z, 0}};
  const bool equal = std::fabs(length - other) <= kCircleTolerance * std::fmax(length, other);
  if (!equal || !ArePerpendicular(a, b, length, other)) {
    return {HoleFate::kEllipse, {at.x, at.y, at.z, (length + other) / 2}};
  }
  return {HoleFate::kWritten, {at.x, at.y, at.z, length}};
}

}  // namespace velunor
