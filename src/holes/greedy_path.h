#ifndef VELUNOR_HOLES_GREEDY_PATH_H_
#define VELUNOR_HOLES_GREEDY_PATH_H_

#include <cstdint>
#include <vector>

#include "holes/point_tree.h"

namespace velunor {

// The greedy path over `all`, whose last point is the start: the links between near neighbours
// taken shortest first wherever neither end has two links yet (the start one) and no loop is
// closed, then the pieces so made joined from the start on, each time to the nearest end of a
// piece not yet visited. `neighbours` holds `count` nearest neighbours of every point, nearest
// first. Returns the points after the start, in the order of the path. It is spatially tidier
// than the nearest-neighbour path and about a third nearer the shortest, which is what the moves
// that improve it then need.
std::vector<std::uint32_t> GreedyPath(const std::vector<Point2>& all,
                                      const std::vector<std::uint32_t>& neighbours,
                                      std::size_t count);

}  // namespace velunor

#endif  // VELUNOR_HOLES_GREEDY_PATH_H_
