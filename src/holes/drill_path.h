#ifndef VELUNOR_HOLES_DRILL_PATH_H_
#define VELUNOR_HOLES_DRILL_PATH_H_

#include <cstdint>
#include <vector>

#include "holes/point_tree.h"

namespace velunor {

// How hard ShortPath works: the neighbours each point's moves look at, and the most rounds of
// improvement over all the points.
struct PathEffort {
  std::size_t neighbours = 8;
  int rounds = 50;
};

// A short open path that starts at `start` and visits every point once, never returning: the
// nearest-neighbour path, then improved by 2-opt moves (two links exchanged, the part between
// reversed) and Or-opt moves (one to three points moved elsewhere, either way round) among each
// point's nearest neighbours, until no move shortens it or the rounds are spent. Each round takes
// about n log n; a point whose links did not change is not looked at again in it. The path is
// found on the points moved and scaled into a unit square, so that it takes the same steps however
// far apart they lie. Returns the points in the order of the path.
std::vector<std::uint32_t> ShortPath(const std::vector<Point2>& points, const Point2& start,
                                     const PathEffort& effort = {});

// The length of the path from `start` through the points in `order`.
double PathLength(const std::vector<Point2>& points, const Point2& start,
                  const std::vector<std::uint32_t>& order);

}  // namespace velunor

#endif  // VELUNOR_HOLES_DRILL_PATH_H_
