// The drill path visits every point once and is never longer than the nearest-neighbour path, on
// random, clustered and degenerate points; kicks only shorten it. Its quality and speed are
// measured in bench/, not here.

#include "holes/drill_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>

namespace velunor {
namespace {

// The nearest-neighbour path, found the slow way.
std::vector<std::uint32_t> NearestNeighbourPath(const std::vector<Point2>& points, Point2 at) {
  std::vector<bool> taken(points.size());
  std::vector<std::uint32_t> path;
  for (std::size_t k = 0; k < points.size(); ++k) {
    std::uint32_t best = 0;
    double best_distance = std::numeric_limits<double>::infinity();
    for (std::uint32_t i = 0; i < points.size(); ++i) {
      if (!taken[i] && Distance(at, points[i]) < best_distance) {
        best = i;
        best_distance = Distance(at, points[i]);
      }
    }
    taken[best] = true;
    path.push_back(best);
    at = points[best];
  }
  return path;
}

TEST(ShortPath, VisitsEveryPointOnceAndIsNoLongerThanNearestNeighbour) {
  std::mt19937_64 random(30);
  std::uniform_real_distribution<double> coordinate(-100, 100);
  std::vector<std::vector<Point2>> sets = {
      {}, {{3, 4}}, {{1, 1}, {2, 2}}, {{5, 0}, {1, 0}, {3, 0}}};
  for (const std::size_t n : {10, 100, 2000}) {
    std::vector<Point2> points(n);
    for (Point2& p : points) p = {coordinate(random), coordinate(random)};
    sets.push_back(points);
  }
  sets.push_back(std::vector<Point2>(500, Point2{7, 7}));  // one place, many times
  std::vector<Point2> clusters;
  for (int i = 0; i < 1000; ++i) {
    clusters.push_back({(i % 4) * 1000 + coordinate(random) * 1e-6, coordinate(random) * 1e-6});
  }
  sets.push_back(clusters);
  for (const auto& points : sets) {
    const Point2 start{-50, 20};
    std::vector<std::uint32_t> path = ShortPath(points, start);
    ASSERT_EQ(path.size(), points.size());
    const double length = PathLength(points, start, path);
    std::ranges::sort(path);
    std::vector<std::uint32_t> every(points.size());
    std::iota(every.begin(), every.end(), 0u);
    EXPECT_EQ(path, every) << points.size() << " points";
    const double nearest = PathLength(points, start, NearestNeighbourPath(points, start));
    EXPECT_LE(length, nearest * (1 + 1e-12)) << points.size() << " points";
  }
}

// A kick that does not pay is taken back whole: kicks only ever shorten the path they start from,
// and on points spread evenly they shorten it by more than a percent.
TEST(ShortPath, KicksOnlyShortenThePath) {
  std::mt19937_64 random(32);
  std::uniform_real_distribution<double> coordinate(0, 1000);
  for (const std::size_t n : {50, 1000, 5000}) {
    std::vector<Point2> points(n);
    for (Point2& p : points) p = {coordinate(random), coordinate(random)};
    const double without = PathLength(points, {}, ShortPath(points, {}, {.kicks_a_point = 0}));
    const double with = PathLength(points, {}, ShortPath(points, {}, {.kicks_a_point = 3}));
    EXPECT_LE(with, without) << n << " points";
    if (n >= 1000) {
      EXPECT_LT(with, without * 0.99) << n << " points";
    }
  }
}

// A path does not depend on where the points lie or how far apart: scaled by a power of two up to
// the edge of the range of numbers, where their distances overflow, or moved far from the origin,
// the points give the same path, in the same bounded steps.
TEST(ShortPath, IsTheSameWhereverAndHoweverFarApartThePointsLie) {
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> coordinate(-1, 1);
  std::vector<Point2> points(20000);
  for (Point2& p : points)
    p = {std::round(coordinate(random) * 4096), std::round(coordinate(random) * 4096)};
  const Point2 start{-5000, 0};
  const std::vector<std::uint32_t> path = ShortPath(points, start);
  const auto transformed = [&](double scale, double shift) {
    std::vector<Point2> moved = points;
    for (Point2& p : moved) p = {p.x * scale + shift, p.y * scale + shift};
    return ShortPath(moved, {start.x * scale + shift, start.y * scale + shift});
  };
  EXPECT_TRUE(transformed(std::ldexp(1.0, 1010), 0) == path) << "lengths beyond the range";
  EXPECT_TRUE(transformed(std::ldexp(1.0, -1000), 0) == path) << "lengths near underflow";
  EXPECT_TRUE(transformed(1, std::ldexp(1.0, 40)) == path) << "far from the origin";
}

}  // namespace
}  // namespace velunor
