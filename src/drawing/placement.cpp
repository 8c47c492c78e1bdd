/*
 * Turns block references and extrusion directions into affine maps, and combines such maps.
 * PlacementOf does the main work: it gets the rotation from TurnOfDegrees, builds the map in
 * object coordinates, and sends it through ObjectToWorld and Compose only where the extrusion is
 * not the usual one. Results are plain values and no state is shared, so calls may come in any
 * order.
 */
#include "drawing/placement.h"

#include <cmath>
#include <numbers>

namespace velunor {
namespace {

// The vector scaled to length 1. A vector of length 1 stays exactly as it is.
Vector3 Normalised(const Vector3& v) {
  // A zero vector would divide by zero here, so ObjectToWorld replaces a zero extrusion before it
  // calls this.
  const double length = Length(v);
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

double ScaledLength(const Vector3& v) {
  // A power of two scales exactly; a component that then underflows is too small to change the
  // length.
  const double largest = std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
  // The exponent needs a finite, non-zero component, which is what Length passes on. For (3·2^600,
  // 4·2^600, 0) it is 602: the scaled vector is (0.75, 1, 0), its length 1.25, and the result
  // 5·2^600, though the plain squares would overflow.
  const int exponent = std::ilogb(largest);
  const Vector3 s{std::scalbn(v.x, -exponent), std::scalbn(v.y, -exponent),
                  std::scalbn(v.z, -exponent)};
  return std::scalbn(std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z), exponent);
}

bool IsPlusZ(const Vector3& extrusion) {
  return extrusion.x == 0 && extrusion.y == 0 && (extrusion.z == 1 || extrusion.z == 0);
}

// The offset stays out, so this suits directions and radii, which must not shift with the origin.
Vector3 Placement::ApplyLinear(const Vector3& v) const {
  return {linear[0][0] * v.x + linear[0][1] * v.y + linear[0][2] * v.z,
          linear[1][0] * v.x + linear[1][1] * v.y + linear[1][2] * v.z,
          linear[2][0] * v.x + linear[2][1] * v.y + linear[2][2] * v.z};
}

Vector3 Placement::Apply(const Vector3& p) const {
  const Vector3 turned = ApplyLinear(p);
  return {turned.x + offset.x, turned.y + offset.y, turned.z + offset.z};
}

Placement Compose(const Placement& outer, const Placement& inner) {
  Placement result;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      result.linear[row][column] = outer.linear[row][0] * inner.linear[0][column] +
                                   outer.linear[row][1] * inner.linear[1][column] +
                                   outer.linear[row][2] * inner.linear[2][column];
    }
  }
  // The inner offset is a point in the outer map's space, so it needs the full map, offset
  // included.
  result.offset = outer.Apply(inner.offset);
  return result;
}

Placement ObjectToWorld(const Vector3& extrusion) {
  constexpr double kArbitraryAxisBound = 1.0 / 64;
  const bool zero = extrusion.x == 0 && extrusion.y == 0 && extrusion.z == 0;
  const Vector3 normal = Normalised(zero ? Vector3{0, 0, 1} : extrusion);
  // Close to the z axis, a product with Wz would be nearly zero and give a poor direction, hence
  // Wy there.
  const bool near_z =
      std::fabs(normal.x) < kArbitraryAxisBound && std::fabs(normal.y) < kArbitraryAxisBound;
  const Vector3 x_axis = Normalised(Cross(near_z ? Vector3{0, 1, 0} : Vector3{0, 0, 1}, normal));
  const Vector3 y_axis = Normalised(Cross(normal, x_axis));
  Placement result;
  const Vector3 axes[3] = {x_axis, y_axis, normal};
  // The axes become columns, so that object (1, 0, 0) maps to x_axis.
  for (int column = 0; column < 3; ++column) {
    result.linear[0][column] = axes[column].x;
    result.linear[1][column] = axes[column].y;
    result.linear[2][column] = axes[column].z;
  }
  return result;
}

Turn TurnOfDegrees(double degrees) {
  const double reduced = std::fmod(degrees, 360.0);  // exact
  if (std::fmod(reduced, 90.0) == 0) {
    static constexpr Turn kQuarterTurns[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // The remainder keeps the sign of the angle, so the quarter runs from -3 to 3 and adding 4
    // makes it a valid index: -90 gives -1, then 3, the entry {0, -1}.
    const int quarter = static_cast<int>(reduced / 90.0);
    return kQuarterTurns[(quarter + 4) % 4];
  }
  const double radians = reduced * (std::numbers::pi / 180.0);
  return {std::cos(radians), std::sin(radians)};
}

Placement PlacementOf(const BlockReference& reference, const Vector3& base_point, double array_x,
                      double array_y) {
  const Turn turn = TurnOfDegrees(reference.rotation_degrees);
  const Vector3& s = reference.scale;
  // Step 1: subtract the base point and scale.
  const Vector3 scaled_base{-s.x * base_point.x, -s.y * base_point.y, -s.z * base_point.z};
  // Step 2: turn about the object z axis; the array offset turns too, unscaled.
  const auto turned = [&turn](double x, double y) {
    return Vector3{turn.cos * x - turn.sin * y, turn.sin * x + turn.cos * y, 0};
  };
  const Vector3 base_turned = turned(scaled_base.x, scaled_base.y);
  const Vector3 array_turned = turned(array_x, array_y);
  // Step 3: move to the insertion point, in object coordinates.
  Placement in_object;
  // The scale multiplies columns, as it acts before the turn. With scale 2, base point (1, 0, 0),
  // 90 degrees and insertion point (10, 5, 0), the offset is (10, 3, 0) and the base point lands
  // on (10, 5, 0).
  in_object.linear[0][0] = turn.cos * s.x;
  in_object.linear[0][1] = -turn.sin * s.y;
  in_object.linear[1][0] = turn.sin * s.x;
  in_object.linear[1][1] = turn.cos * s.y;
  in_object.linear[2][2] = s.z;
  in_object.offset = {base_turned.x + array_turned.x + reference.insertion_point.x,
                      base_turned.y + array_turned.y + reference.insertion_point.y,
                      scaled_base.z + reference.insertion_point.z};
  // Step 4: from object to world coordinates, which are the same for the usual extrusion.
  if (IsPlusZ(reference.extrusion)) return in_object;
  return Compose(ObjectToWorld(reference.extrusion), in_object);
}

}  // namespace velunor
