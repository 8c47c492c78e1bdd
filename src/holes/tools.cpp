#include "holes/tools.h"

#include <algorithm>
#include <numeric>

namespace velunor {

Tools NumberTools(const std::vector<double>& diameters, double tolerance, double share) {
  std::vector<std::uint32_t> by_size(diameters.size());
  std::iota(by_size.begin(), by_size.end(), 0u);
  std::ranges::stable_sort(by_size, {}, [&](std::uint32_t hole) { return diameters[hole]; });
  Tools result;
  result.of.resize(diameters.size());
  double first = 0;        // of the tool being numbered
  double common = 0;       // its most common diameter so far
  std::uint64_t most = 0;  // holes of that diameter
  for (std::size_t i = 0; i < by_size.size();) {
    const double diameter = diameters[by_size[i]];
    if (result.tools.empty() || diameter - first > std::max(tolerance, share * first)) {
      result.tools.push_back({});
      first = diameter;
      most = 0;
    }
    std::size_t same = i;  // the holes of exactly this diameter
    while (same < by_size.size() && diameters[by_size[same]] == diameter) {
      result.of[by_size[same++]] = static_cast<std::uint32_t>(result.tools.size());
    }
    Tool& tool = result.tools.back();
    tool.holes += same - i;
    if (same - i > most) {
      most = same - i;
      common = diameter;
    }
    tool.diameter = common;
    i = same;
  }
  return result;
}

}  // namespace velunor
