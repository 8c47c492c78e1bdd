#ifndef VELUNOR_HOLES_DRILL_ORDER_H_
#define VELUNOR_HOLES_DRILL_ORDER_H_

#include <cstdint>
#include <functional>
#include <vector>

#include "holes/point_tree.h"

namespace velunor {

// The order of a drill job: the holes at `points` (each with its tool in `tool_of`, from 1) tool
// by tool, by ascending tool. A tool of at most kSmallestPathed holes takes the shortest order of
// them from the last hole of the tool before (the origin for the first), tried whole; a larger one
// a short path (ShortPath) found from the origin on its own, on one of `threads` threads, and
// drilled from whichever of its ends lies nearer that last hole. Where the drawing's own order,
// tool by tool, is shorter, that one. With the travel of both. The order is the same on any
// number of threads.
inline constexpr std::size_t kSmallestPathed = 4;
struct DrillOrder {
  std::vector<std::uint32_t> order;  // places in `points`
  double travel = 0;
  double travel_as_drawn = 0;
};
DrillOrder DrillOrderOf(const std::vector<Point2>& points,
                        const std::vector<std::uint32_t>& tool_of, unsigned threads = 1);
// The same of `count` holes, the place of hole i point_of(i), which is asked again where it is
// needed rather than the holes' places kept: a job holds a few bytes a hole beside its holes.
using PointOf = std::function<Point2(std::size_t)>;
DrillOrder DrillOrderOf(std::size_t count, const PointOf& point_of,
                        const std::vector<std::uint32_t>& tool_of, unsigned threads = 1);

}  // namespace velunor

#endif  // VELUNOR_HOLES_DRILL_ORDER_H_
