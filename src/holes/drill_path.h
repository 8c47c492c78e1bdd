#ifndef VELUNOR_HOLES_DRILL_PATH_H_
#define VELUNOR_HOLES_DRILL_PATH_H_

#include <cstdint>
#include <vector>

#include "holes/point_tree.h"

namespace velunor {

// How hard ShortPath works: the neighbours each point's moves look at, the most rounds of
// improvement over all the points, and the kicks after them.
struct PathEffort {
  std::size_t neighbours = 8;
  int rounds = 50;
  // Kicks for every point up to `kicks_up_to` points. A kick costs more on a longer path (its
  // moves turn longer parts round), so past that the number falls as the points grow, and the
  // time they take stays about the same.
  double kicks_a_point = 0.5;
  std::size_t kicks_up_to = 100'000;
  std::size_t kicks(std::size_t points) const {
    const double most = static_cast<double>(kicks_up_to);
    const double n = static_cast<double>(points);
    return static_cast<std::size_t>(kicks_a_point * (n <= most ? n : most * most / n));
  }
};

// A short open path that starts at `start` and visits every point once, never returning: the
// greedy path (GreedyPath), then improved by 2-opt moves (two links exchanged, the part between
// reversed) and Or-opt moves (one to three points moved elsewhere, either way round) among each
// point's nearest neighbours, until no move shortens it or the rounds are spent, then kicked out
// of that (PathEffort) and improved again, each kick kept only where the path came out shorter.
// Each round takes about n log n; a point whose links did not change is not looked at again in
// it. The path is the same on every run; it is found on the points moved and scaled into a unit
// square, so that it takes the same steps however far apart they lie. Returns the points in the
// order of the path.
std::vector<std::uint32_t> ShortPath(const std::vector<Point2>& points, const Point2& start,
                                     const PathEffort& effort = {});

// The length of the path from `start` through the points in `order`.
double PathLength(const std::vector<Point2>& points, const Point2& start,
                  const std::vector<std::uint32_t>& order);

}  // namespace velunor

#endif  // VELUNOR_HOLES_DRILL_PATH_H_
