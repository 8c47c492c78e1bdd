// Each stage of a drill job alone: the layers it selects, the unit it writes in, the numbers it
// rounds or refuses, and the order it drills in.

#include "holes/job_stages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "holes/hole_list.h"

namespace velunor {
namespace {

TEST(JobStages, SelectsByTheLayerPatterns) {
  HoleListOptions holes;
  EXPECT_TRUE(Selects(holes, "anything"));
  holes.layers = LayerPatterns("holes*,drill");
  holes.exclude_layers = LayerPatterns("*-old");
  EXPECT_TRUE(Selects(holes, "HOLES-M3"));
  EXPECT_TRUE(Selects(holes, "Drill"));
  EXPECT_FALSE(Selects(holes, "holes-old"));
  EXPECT_FALSE(Selects(holes, "outline"));
}

TEST(JobStages, WritesInTheUnitAskedForOrRefuses) {
  const auto mm = UnitNamed("mm"), in = UnitNamed("in");
  HoleListOptions to_mm;
  to_mm.unit = mm;
  const UnitsWritten inches = UnitsOf(to_mm, {1, "1", -1});
  ASSERT_TRUE(inches.ratio);
  EXPECT_EQ(InUnit({1, 2, 0, 0.5}, inches.ratio).x, 25.4);
  EXPECT_EQ(inches.unit->insunits, 4);
  // No unit stated: assumed where the list says so, else refused before anything is written.
  EXPECT_THROW(UnitsOf(to_mm, {0, "", -1}), UnitNotKnown);
  to_mm.assumed_unit = in;
  EXPECT_EQ(InUnit({1, 0, 0, 0}, UnitsOf(to_mm, {0, "", -1}).ratio).x, 25.4);
  // Without a unit asked for, the numbers are written as they are, in the drawing's unit.
  const UnitsWritten as_drawn = UnitsOf(HoleListOptions{}, {4, "4", -1});
  EXPECT_FALSE(as_drawn.ratio);
  EXPECT_EQ(as_drawn.unit->insunits, 4);
  EXPECT_FALSE(UnitsOf(HoleListOptions{}, {0, "", -1}).unit);
}

TEST(JobStages, RoundsOrSaysWhyAHoleIsNotWritten) {
  constexpr double kHuge = std::numeric_limits<double>::max();
  const struct {
    const char* what;
    PlacedCircle circle;
    std::optional<int> digits;
    bool point;
    std::optional<double> d;  // none: not written, for `fate`
    HoleFate fate = HoleFate::kWritten;
  } cases[] = {
      {"as it is", {1, 2, 3, 1.5}, std::nullopt, false, 3.0},
      {"rounded half to even", {0, 0, 0, 0.0625}, 2, false, 0.12},
      {"a diameter beyond the range",
       {0, 0, 0, kHuge},
       std::nullopt,
       false,
       std::nullopt,
       HoleFate::kOutOfRange},
      {"a centre that is no number",
       {NAN, 0, 0, 1},
       std::nullopt,
       false,
       std::nullopt,
       HoleFate::kOutOfRange},
      {"rounded to nothing", {0, 0, 0, 0.001}, 2, false, std::nullopt, HoleFate::kFlattened},
      {"a drill mark", {5, 5, 0, 0}, 2, true, 0.0},
  };
  for (const auto& c : cases) {
    HoleFate fate = HoleFate::kWritten;
    const std::optional<WrittenNumbers> numbers = RoundedNumbers(c.circle, c.digits, c.point, fate);
    ASSERT_EQ(numbers.has_value(), c.d.has_value()) << c.what;
    if (numbers) {
      EXPECT_EQ(numbers->d, *c.d) << c.what;
    } else {
      EXPECT_EQ(fate, c.fate) << c.what;
    }
  }
}

TEST(JobStages, DrillsToolByToolNeverLongerThanAsDrawn) {
  // Tool 2's holes first in the file; a far hole of tool 1 between near ones.
  const std::vector<Point2> points{{10, 0}, {1, 0}, {100, 0}, {2, 0}, {3, 0}};
  const std::vector<std::uint32_t> tools{2, 1, 1, 1, 2};
  const DrillOrder drill = DrillOrderOf(points, tools);
  // T1 from the origin out to the far hole, then T2 on the way back.
  const std::vector<std::uint32_t> expected{1, 3, 2, 0, 4};
  EXPECT_EQ(drill.order, expected);
  EXPECT_EQ(drill.travel, 100 + 90 + 7);
  EXPECT_LE(drill.travel, drill.travel_as_drawn);
  // Where the drawing's own order is the shortest, it is kept.
  const DrillOrder straight = DrillOrderOf({{1, 0}, {2, 0}, {3, 0}}, {1, 1, 1});
  EXPECT_EQ(straight.travel, 3);
  EXPECT_EQ(straight.travel, straight.travel_as_drawn);
}

// The tools' paths found on several threads give the order of one, and a tool of a few holes takes
// the shortest order of them from where the tool before ended.
TEST(JobStages, DrillsOnEveryThreadAsOnOne) {
  std::vector<Point2> points;
  std::vector<std::uint32_t> tools;
  std::uint64_t seed = 7;
  const auto next = [&seed] {
    return (seed = seed * 6364136223846793005u + 1442695040888963407u) >> 40;
  };
  for (std::uint32_t i = 0; i < 3000; ++i) {
    points.push_back({static_cast<double>(next() % 1000), static_cast<double>(next() % 1000)});
    tools.push_back(1 + static_cast<std::uint32_t>(next() % 40) % (i < 2900 ? 12 : 40));
  }
  const DrillOrder one = DrillOrderOf(points, tools, 1);
  for (const unsigned threads : {2u, 4u, 16u}) {
    const DrillOrder many = DrillOrderOf(points, tools, threads);
    EXPECT_EQ(many.order, one.order) << threads;
    EXPECT_EQ(many.travel, one.travel) << threads;
  }
  // Three holes of one tool after another's last at (10, 0): the shortest way through them.
  const DrillOrder few = DrillOrderOf({{10, 0}, {0, 0}, {12, 0}, {11, 5}}, {1, 2, 2, 2});
  EXPECT_EQ(few.order, (std::vector<std::uint32_t>{0, 2, 3, 1}));
}

}  // namespace
}  // namespace velunor
