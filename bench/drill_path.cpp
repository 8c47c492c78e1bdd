// The drill path's quality and speed on uniform random holes: its length against a reference that
// works far harder (twice the neighbours, a thousand times the kicks), the reference's against the
// Held-Karp lower bound (no path can be shorter), and the path's time and its length against the
// Beardwood-Halton-Hammersley estimate of the shortest, 0.7124 sqrt(n A), up to 1,000,000 holes;
// then the time on 100,000 holes in the grids of real plates.
//
//   build/release/bench/drill_path [SEEDS]   (default 10 seeds of 1,000 holes, 2 of 10,000)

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
using velunor::PathEffort;
using velunor::PathLength;
using velunor::Point2;

constexpr double kSide = 1000;  // the holes lie in a square of this side
constexpr Point2 kOrigin{};

std::vector<Point2> Uniform(std::size_t n, std::mt19937_64& random) {
  std::uniform_real_distribution<double> coordinate(0, kSide);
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

// The Held-Karp bound of a path from `start` through every point with a free end: the path is a
// round trip through the points, the start and an end D that is nowhere (its links cost nothing)
// which keeps the link D-start. For weights p, a spanning tree of the points and the start under
// the costs d(i, j) + p(i) + p(j), with D linked to the start and to the point of least weight, is
// no longer than such a trip plus twice the weights; the weights are moved by subgradient steps
// towards two links at every point. Prim's tree on every pair: n^2 a step.
double HeldKarpBound(const std::vector<Point2>& points, const Point2& start, double upper,
                     int steps) {
  const std::size_t n = points.size() + 1;  // the start is the last
  const auto at = [&](std::size_t i) { return i + 1 == n ? start : points[i]; };
  std::vector<float> distance(n * n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j)
      distance[i * n + j] = static_cast<float>(Distance(at(i), at(j)));
  }
  std::vector<double> weight(n), key(n);
  std::vector<std::size_t> parent(n), links(n);
  std::vector<bool> in_tree(n);
  double best = 0, step_size = 2;
  int since_better = 0;
  for (int step = 0; step < steps; ++step) {
    std::ranges::fill(key, std::numeric_limits<double>::infinity());
    in_tree.assign(n, false);
    std::ranges::fill(links, 0);
    key[0] = 0;
    double tree = 0;
    for (std::size_t added = 0; added < n; ++added) {
      std::size_t u = n;
      for (std::size_t v = 0; v < n; ++v) {
        if (!in_tree[v] && (u == n || key[v] < key[u])) u = v;
      }
      in_tree[u] = true;
      tree += key[u];
      if (added > 0) ++links[u], ++links[parent[u]];
      const float* row = &distance[u * n];
      for (std::size_t v = 0; v < n; ++v) {
        const double cost = row[v] + weight[u] + weight[v];
        if (!in_tree[v] && cost < key[v]) key[v] = cost, parent[v] = u;
      }
    }
    const std::size_t lightest = static_cast<std::size_t>(
        std::min_element(weight.begin(), weight.end() - 1) - weight.begin());
    ++links[n - 1];  // D to the start
    ++links[lightest];
    double bound = tree + weight[n - 1] + weight[lightest];
    for (const double w : weight) bound -= 2 * w;
    if (bound > best) {
      best = bound;
      since_better = 0;
    } else if (++since_better == 20) {
      step_size /= 2;
      since_better = 0;
    }
    double squares = 0;
    for (const std::size_t l : links)
      squares += (static_cast<double>(l) - 2) * (static_cast<double>(l) - 2);
    if (squares == 0) break;  // the tree is a path: the bound is the shortest
    const double t = step_size * (upper - bound) / squares;
    for (std::size_t i = 0; i < n; ++i) weight[i] += t * (static_cast<double>(links[i]) - 2);
  }
  return best;
}

// Twice the neighbours, no end to the rounds, a thousand kicks a point.
const PathEffort kReference{16, std::numeric_limits<int>::max(), 1000, 1'000'000};

void AgainstTheReference(std::size_t n, int seeds, int bound_steps) {
  double ours_sum = 0, worst = 0, reference_gap = 0, ours_time = 0, reference_time = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    std::mt19937_64 random(seed);
    const std::vector<Point2> points = Uniform(n, random);
    auto since = std::chrono::steady_clock::now();
    const double ours = PathLength(points, kOrigin, velunor::ShortPath(points, kOrigin));
    ours_time += Seconds(since);
    since = std::chrono::steady_clock::now();
    const double reference =
        PathLength(points, kOrigin, velunor::ShortPath(points, kOrigin, kReference));
    reference_time += Seconds(since);
    const double bound = HeldKarpBound(points, kOrigin, reference, bound_steps);
    ours_sum += ours / reference;
    worst = std::max(worst, ours / reference);
    reference_gap += reference / bound;
    std::printf("%zu holes, seed %d: ours %.1f  reference %.1f  Held-Karp bound %.1f\n", n, seed,
                ours, reference, bound);
  }
  std::printf(
      "%zu uniform holes, %d seeds: ours / reference %.4f (mean), %.4f (worst); reference / "
      "Held-Karp bound %.4f (mean); time ours %.1f ms, reference %.0f ms (mean)\n\n",
      n, seeds, ours_sum / seeds, worst, reference_gap / seeds, 1000 * ours_time / seeds,
      1000 * reference_time / seeds);
}

void AgainstTheEstimate(std::size_t n) {
  std::mt19937_64 random(100);
  const std::vector<Point2> points = Uniform(n, random);
  const auto since = std::chrono::steady_clock::now();
  const std::vector<std::uint32_t> path = velunor::ShortPath(points, kOrigin);
  const double seconds = Seconds(since);
  const double estimate = 0.7124 * std::sqrt(static_cast<double>(n) * kSide * kSide);
  std::printf("%zu uniform holes: %.2f s; length / BHH estimate %.4f\n", n, seconds,
              PathLength(points, kOrigin, path) / estimate);
}

}  // namespace

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::atoi(argv[1]) : 10;
  AgainstTheReference(1000, seeds, 1000);
  AgainstTheReference(10'000, std::max(1, seeds / 5), 300);
  for (const std::size_t n : {1000, 10'000, 100'000, 1'000'000}) AgainstTheEstimate(n);
  std::mt19937_64 random(100);
  const std::vector<Point2> plates = Plates(100'000, random);
  const auto since = std::chrono::steady_clock::now();
  velunor::ShortPath(plates, kOrigin);
  std::printf("100,000 holes, plates of grids: %.2f s\n", Seconds(since));
}
