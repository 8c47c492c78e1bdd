#include "drawing/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "drawing/circle_placement.h"

namespace velunor {
namespace {

struct TurnCase {
  double degrees;
  double cos;
  double sin;
};

// Whole quarter turns give exact values, whatever the number of whole turns around them.
constexpr TurnCase kQuarterTurns[] = {{0, 1, 0},    {90, 0, 1},       {180, -1, 0},  {270, 0, -1},
                                      {360, 1, 0},  {-90, 0, -1},     {-180, -1, 0}, {450, 0, 1},
                                      {-630, 0, 1}, {1e6 * 360, 1, 0}};

TEST(TurnOfDegrees, QuarterTurnsAreExact) {
  for (const auto& c : kQuarterTurns) {
    const Turn turn = TurnOfDegrees(c.degrees);
    EXPECT_EQ(turn.cos, c.cos) << c.degrees;
    EXPECT_EQ(turn.sin, c.sin) << c.degrees;
  }
  // Other angles within a unit in the last place or so.
  EXPECT_NEAR(TurnOfDegrees(30).sin, 0.5, 2e-16);
  EXPECT_NEAR(TurnOfDegrees(-45).sin, -std::sqrt(0.5), 2e-16);
  EXPECT_NEAR(TurnOfDegrees(-45).cos, std::sqrt(0.5), 2e-16);
}

double Column(const Placement& p, int column, int row) { return p.linear[row][column]; }

// For every extrusion the object axes are unit vectors, perpendicular, right-handed, and z is
// the extrusion direction itself.
TEST(ObjectToWorld, GivesARightHandedOrthonormalFrameAlongTheExtrusion) {
  std::mt19937_64 random(1215);
  std::uniform_real_distribution<double> component(-1, 1);
  for (int i = 0; i < 10'000; ++i) {
    // Every fourth one near the z axis, where the algorithm takes the other helper axis.
    const double scale = i % 4 == 0 ? 1.0 / 100 : 1;
    const Vector3 extrusion{component(random) * scale, component(random) * scale,
                            component(random)};
    const Placement p = ObjectToWorld(extrusion);
    const double length = std::sqrt(extrusion.x * extrusion.x + extrusion.y * extrusion.y +
                                    extrusion.z * extrusion.z);
    const double axes[3][3] = {{Column(p, 0, 0), Column(p, 0, 1), Column(p, 0, 2)},
                               {Column(p, 1, 0), Column(p, 1, 1), Column(p, 1, 2)},
                               {Column(p, 2, 0), Column(p, 2, 1), Column(p, 2, 2)}};
    const auto dot = [&](int a, int b) {
      return axes[a][0] * axes[b][0] + axes[a][1] * axes[b][1] + axes[a][2] * axes[b][2];
    };
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) EXPECT_NEAR(dot(a, b), a == b ? 1 : 0, 1e-14);
    }
    EXPECT_NEAR(axes[2][0], extrusion.x / length, 1e-15);
    EXPECT_NEAR(axes[2][2], extrusion.z / length, 1e-15);
    // x cross y = z.
    EXPECT_NEAR(axes[0][0] * axes[1][1] - axes[0][1] * axes[1][0], axes[2][2], 1e-14);
  }
}

TEST(ObjectToWorld, IsExactForTheZAxisBothWays) {
  const Placement up = ObjectToWorld({0, 0, 1});
  const Placement down = ObjectToWorld({0, 0, -1});
  const Vector3 p{3.1, -4.7, 5.3};
  const Vector3 same = up.Apply(p);
  const Vector3 mirrored = down.Apply(p);
  EXPECT_EQ(same.x, p.x);
  EXPECT_EQ(same.y, p.y);
  EXPECT_EQ(same.z, p.z);
  EXPECT_EQ(mirrored.x, -p.x);
  EXPECT_EQ(mirrored.y, p.y);
  EXPECT_EQ(mirrored.z, -p.z);
}

}  // namespace
}  // namespace velunor

namespace velunor {
namespace {

// A placement by its linear part (rows) and its offset.
Placement Linear(std::initializer_list<std::initializer_list<double>> rows, Vector3 offset = {}) {
  Placement p;
  int r = 0;
  for (const auto& row : rows) {
    int c = 0;
    for (const double value : row) p.linear[r][c++] = value;
    ++r;
  }
  p.offset = offset;
  return p;
}

// A circle placed is a circle only where its two radius vectors stay equal and perpendicular;
// what the placement makes of it, by a table.
TEST(PlaceCircle, TellsACircleFromWhatItsPlacementMakesOfIt) {
  const struct {
    const char* what;
    Placement whole;
    double radius;
    HoleFate fate;
    PlacedCircle circle;
  } cases[] = {
      {"as it stands", Placement{}, 2, HoleFate::kWritten, {1, 2, 3, 2}},
      {"moved",
       Linear({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {10, 0, 0}),
       2,
       HoleFate::kWritten,
       {11, 2, 3, 2}},
      {"a quarter turn, exactly",
       Linear({{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}),
       2,
       HoleFate::kWritten,
       {-2, 1, 3, 2}},
      {"mirrored: a negative radius as its length",
       Linear({{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}),
       -2,
       HoleFate::kWritten,
       {-1, 2, 3, 2}},
      {"scaled equally",
       Linear({{3, 0, 0}, {0, 3, 0}, {0, 0, 3}}),
       2,
       HoleFate::kWritten,
       {3, 6, 9, 6}},
      {"scaled (2, 1): an ellipse, its mean radius",
       Linear({{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}),
       2,
       HoleFate::kEllipse,
       {2, 2, 3, 3}},
      {"sheared: its radii no longer perpendicular",
       Linear({{1, 0.5, 0}, {0, 1, 0}, {0, 0, 1}}),
       2,
       HoleFate::kEllipse,
       {2, 2, 3, 2.118033988749895}},
      {"scaled to nothing",
       Linear({{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}),
       2,
       HoleFate::kFlattened,
       {0, 0, 3, 0}},
      {"placed beyond the range of numbers",
       Linear({{1e300, 0, 0}, {0, 1e300, 0}, {0, 0, 1}}),
       1e10,
       HoleFate::kOutOfRange,
       {1e300, 2e300, 3, INFINITY}},
      {"a radius near the top of the range, without overflow on the way",
       Linear({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}),
       1e308,
       HoleFate::kWritten,
       {1, 2, 3, 1e308}},
  };
  for (const auto& c : cases) {
    const CircleInWorld placed = PlaceCircle({1, 2, 3}, c.radius, c.whole);
    EXPECT_EQ(placed.fate, c.fate) << c.what;
    EXPECT_EQ(placed.circle.x, c.circle.x) << c.what;
    EXPECT_EQ(placed.circle.y, c.circle.y) << c.what;
    EXPECT_EQ(placed.circle.z, c.circle.z) << c.what;
    EXPECT_DOUBLE_EQ(placed.circle.r, c.circle.r) << c.what;
  }
}

}  // namespace
}  // namespace velunor
