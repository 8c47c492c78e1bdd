#include "holes/tools.h"

#include <algorithm>

namespace velunor {

Tools NumberTools(std::size_t holes, const std::function<double(std::size_t)>& diameter_of,
                  double tolerance, double share) {
  // The diameters sorted, not the holes: a sort of plain numbers, and 8 bytes a hole.
  std::vector<double> sorted(holes);
  for (std::size_t hole = 0; hole < holes; ++hole) sorted[hole] = diameter_of(hole);
  std::ranges::sort(sorted);
  Tools result;
  std::vector<double> firsts;  // the smallest diameter of each tool
  std::uint64_t most = 0;      // holes of the most common diameter of the tool being numbered
  for (std::size_t i = 0; i < sorted.size();) {
    const double diameter = sorted[i];
    if (firsts.empty() || diameter - firsts.back() > std::max(tolerance, share * firsts.back())) {
      result.tools.push_back({});
      firsts.push_back(diameter);
      most = 0;
    }
    const std::size_t same = static_cast<std::size_t>(
        std::upper_bound(sorted.begin() + static_cast<std::ptrdiff_t>(i), sorted.end(), diameter) -
        sorted.begin());
    Tool& tool = result.tools.back();
    tool.holes += same - i;
    if (same - i > most) {
      most = same - i;
      tool.diameter = diameter;
    }
    i = same;
  }
  sorted = {};
  result.of.resize(holes);
  for (std::size_t hole = 0; hole < holes; ++hole) {
    result.of[hole] = static_cast<std::uint32_t>(
        std::ranges::upper_bound(firsts, diameter_of(hole)) - firsts.begin());
  }
  return result;
}

}  // namespace velunor
