#include "drawing/placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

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
