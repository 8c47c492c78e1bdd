#ifndef VELUNOR_DRAWING_PLACEMENT_H_
#define VELUNOR_DRAWING_PLACEMENT_H_

#include <cmath>
#include <cstdint>

#include "entity/entity_records.h"

namespace velunor {

// An affine map of space: p -> linear * p + offset, in binary64. Rows of `linear` give the
// x, y and z of the image.
struct Placement {
  double linear[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vector3 offset;

  Vector3 Apply(const Vector3& p) const;
  Vector3 ApplyLinear(const Vector3& v) const;
};

// The length of `v` where its largest component is below 2^-450 or above 2^450: computed on the
// vector scaled by a power of two, so without overflow or underflow on the way.
double ScaledLength(const Vector3& v);

// The length of `v`, without overflow or underflow on the way: every finite vector has a finite
// length, and a vector of tiny components a length of full precision. Where the largest component
// lies within [2^-450, 2^450] (the squares, and their sum, are then normal doubles or too small to
// matter), exactly sqrt(x² + y² + z²) as computed in binary64.
inline double Length(const Vector3& v) {
  const double x = std::fabs(v.x), y = std::fabs(v.y), z = std::fabs(v.z);
  const double largest = x > y ? (x > z ? x : z) : (y > z ? y : z);
  // Zero, infinite and NaN lengths come out of the plain formula as they should.
  const bool plain =
      (largest >= 0x1p-450 && largest <= 0x1p450) || !(largest > 0) || !std::isfinite(largest);
  return plain ? std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) : ScaledLength(v);
}

// The vector product a × b.
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// `v` with every component multiplied by `factor`.
inline Vector3 Scaled(const Vector3& v, double factor) {
  return {v.x * factor, v.y * factor, v.z * factor};
}

// `outer` after `inner`: the placement of what `inner` places into a space that `outer` places.
Placement Compose(const Placement& outer, const Placement& inner);

// True for the extrusion (0, 0, 1), and for (0, 0, 0), which stands for it: object coordinates are
// world coordinates.
bool IsPlusZ(const Vector3& extrusion);

// The object coordinate system of an entity with extrusion direction `extrusion`, as a linear
// map from it to world coordinates, by the DXF arbitrary-axis algorithm: with N the extrusion
// normalised, the x axis is Wy x N when |Nx| and |Ny| are both below 1/64, else Wz x N,
// normalised; the y axis is N x (x axis), normalised. A zero extrusion counts as (0, 0, 1); any
// other finite extrusion, however short or long, is a direction.
// For (0, 0, 1) the map is exactly the identity; for (0, 0, -1) it negates x exactly.
Placement ObjectToWorld(const Vector3& extrusion);

// The cosine and sine of an angle in degrees. Whole multiples of 90 degrees give exact 0 and ±1.
struct Turn {
  double cos;
  double sin;
};
Turn TurnOfDegrees(double degrees);

// Where a block reference puts the content of its block: subtract the block's base point, scale,
// turn about the extrusion axis, move to the insertion point (in the reference's object
// coordinates), then from object to world coordinates. (`array_x`, `array_y`) is the copy's offset
// in an array of references (column times column spacing, row times row spacing), turned with the
// reference but not scaled.
Placement PlacementOf(const BlockReference& reference, const Vector3& base_point, double array_x,
                      double array_y);

}  // namespace velunor

#endif  // VELUNOR_DRAWING_PLACEMENT_H_
