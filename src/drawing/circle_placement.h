#ifndef VELUNOR_DRAWING_CIRCLE_PLACEMENT_H_
#define VELUNOR_DRAWING_CIRCLE_PLACEMENT_H_

#include "csv/csv_writer.h"
#include "csv/hole_fate.h"
#include "drawing/placement.h"

namespace velunor {

// Two lengths, or a product and zero, that agree within this relative amount count as equal.
inline constexpr double kCircleTolerance = 1e-9;

// Whether every coordinate of `v` is a number.
bool IsFinite(const Vector3& v);

// A circle placed in the world, and what became of it.
struct CircleInWorld {
  HoleFate fate = HoleFate::kWritten;  // or kOutOfRange, kFlattened, kEllipse
  PlacedCircle circle;                 // for an ellipse, the mean of its two radii
};

// The circle of `centre` and `radius` (not 0) in its object coordinates, placed by `whole`: its
// centre and the length of its radius's image, or why it is no circle there. The images of two
// perpendicular radius vectors must have equal lengths and stay perpendicular, both within
// kCircleTolerance (else kEllipse); a length 0 is kFlattened, and a centre or length that leaves
// the range of numbers kOutOfRange. Lengths are computed without intermediate overflow.
CircleInWorld PlaceCircle(const Vector3& centre, double radius, const Placement& whole);

}  // namespace velunor

#endif  // VELUNOR_DRAWING_CIRCLE_PLACEMENT_H_
