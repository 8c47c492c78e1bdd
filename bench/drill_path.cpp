// The drill path's quality and speed: on uniform random holes, its length against the
// nearest-neighbour path it starts from and against the best path a plain 2-opt finds (every pair
// of links tried until none shortens it), and its time on 100,000 holes, uniform and in the grids
// of real plates.
//
//   build/release/bench/drill_path [SEEDS]   (default 10 seeds of 1,000 holes)

#include "holes/drill_path.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

namespace {

using velunor::Distance;
using velunor::PathLength;
using velunor::Point2;

std::vector<std::uint32_t> NearestNeighbour(const std::vector<Point2>& points, Point2 at) {
  std::vector<bool> taken(points.size());
  std::vector<std::uint32_t> path;
  for (std::size_t k = 0; k < points.size(); ++k) {
    std::uint32_t best = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::uint32_t i = 0; i < points.size(); ++i) {
      if (!taken[i] && Distance(at, points[i]) < nearest) nearest = Distance(at, points[best = i]);
    }
    taken[best] = true;
    path.push_back(best);
    at = points[best];
  }
  return path;
}

// Plain 2-opt on the open path from `start`: every pair of links, the part between them reversed
// where that shortens the path, until no pair does.
std::vector<std::uint32_t> PlainTwoOpt(const std::vector<Point2>& points, Point2 start,
                                       std::vector<std::uint32_t> path) {
  const auto at = [&](std::size_t i) { return i == 0 ? start : points[path[i - 1]]; };
  const std::size_t n = path.size();
  for (bool improved = true; improved;) {
    improved = false;
    for (std::size_t i = 0; i + 1 < n + 1; ++i) {  // link at(i) - at(i + 1)
      for (std::size_t j = i + 2; j <= n; ++j) {   // link at(j) - at(j + 1), or the free end
        const double before = Distance(at(i), at(i + 1)) + (j < n ? Distance(at(j), at(j + 1)) : 0);
        const double after = Distance(at(i), at(j)) + (j < n ? Distance(at(i + 1), at(j + 1)) : 0);
        if (after < before - 1e-10 * before) {
          std::reverse(path.begin() + static_cast<long>(i), path.begin() + static_cast<long>(j));
          improved = true;
        }
      }
    }
  }
  return path;
}

std::vector<Point2> Uniform(std::size_t n, std::mt19937_64& random) {
  std::uniform_real_distribution<double> coordinate(0, 1000);
  std::vector<Point2> points(n);
  for (Point2& p : points) p = {coordinate(random), coordinate(random)};
  return points;
}

// Plates of hole grids (bolt patterns, perforations), shuffled as a drawing lists them.
std::vector<Point2> Plates(std::size_t n, std::mt19937_64& random) {
  std::vector<Point2> points;
  while (points.size() < n) {
    const double x0 = static_cast<double>(random() % 5000),
                 y0 = static_cast<double>(random() % 5000);
    const int side = 5 + static_cast<int>(random() % 40);
    for (int i = 0; i < side * side && points.size() < n; ++i) {
      points.push_back({x0 + (i % side) * 12.5, y0 + (i / side) * 12.5});
    }
  }
  std::shuffle(points.begin(), points.end(), random);
  return points;
}

double Seconds(const std::chrono::steady_clock::time_point& since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::atoi(argv[1]) : 10;
  const Point2 origin{};
  double sum_nn = 0, sum_ours = 0, sum_two_opt = 0, worst = 0, ours_time = 0, two_opt_time = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    std::mt19937_64 random(seed);
    const std::vector<Point2> points = Uniform(1000, random);
    const double nn = PathLength(points, origin, NearestNeighbour(points, origin));
    auto start = std::chrono::steady_clock::now();
    const double ours = PathLength(points, origin, velunor::ShortPath(points, origin));
    ours_time += Seconds(start);
    start = std::chrono::steady_clock::now();
    const double two_opt =
        PathLength(points, origin, PlainTwoOpt(points, origin, NearestNeighbour(points, origin)));
    two_opt_time += Seconds(start);
    sum_nn += nn;
    sum_ours += ours;
    sum_two_opt += two_opt;
    worst = std::max(worst, ours / two_opt);
    std::printf(
        "seed %2d: nearest neighbour %8.1f  ours %8.1f  plain 2-opt %8.1f  ours/2-opt %.4f\n", seed,
        nn, ours, two_opt, ours / two_opt);
  }
  std::printf(
      "1,000 uniform holes, %d seeds: nearest neighbour %.4f, ours 1, plain 2-opt %.4f of ours"
      " (mean); worst ours/2-opt %.4f; time ours %.2f ms, plain 2-opt %.0f ms (mean)\n",
      seeds, sum_nn / sum_ours, sum_two_opt / sum_ours, worst, 1000 * ours_time / seeds,
      1000 * two_opt_time / seeds);
  for (const bool plates : {false, true}) {
    std::mt19937_64 random(100);
    const std::vector<Point2> points = plates ? Plates(100000, random) : Uniform(100000, random);
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::uint32_t> path = velunor::ShortPath(points, origin);
    const double seconds = Seconds(start);
    // The nearest-neighbour path of these many points, the fast way: ShortPath without rounds.
    const double nn = PathLength(points, origin, velunor::ShortPath(points, origin, {8, 0}));
    std::printf("100,000 holes, %s: %.2f s; nearest neighbour / ours %.4f\n",
                plates ? "plates of grids" : "uniform", seconds,
                nn / PathLength(points, origin, path));
  }
}
