// The drill path visits every point once and is never longer than the nearest-neighbour path it
// starts from, on random, clustered and degenerate points. Its quality and speed are measured in
// bench/, not here.

#include "holes/drill_path.h"

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace velunor
