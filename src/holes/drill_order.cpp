#include "holes/drill_order.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "holes/drill_path.h"
#include "holes/on_threads.h"

namespace velunor {
namespace {

double Between(const Point2& a, const Point2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The shortest order of a few points from `start`, every order tried.
std::vector<std::uint32_t> ShortestOfFew(const std::vector<Point2>& points, const Point2& start) {
  std::vector<std::uint32_t> order(points.size()), best;
  std::iota(order.begin(), order.end(), 0u);
  double shortest = HUGE_VAL;
  do {
    const double length = PathLength(points, start, order);
    if (length < shortest) shortest = length, best = order;
  } while (std::next_permutation(order.begin(), order.end()));
  return best;
}

}  // namespace

DrillOrder DrillOrderOf(const std::vector<Point2>& points,
                        const std::vector<std::uint32_t>& tool_of, unsigned threads) {
  // The holes of each tool, in file order; tools are numbered from 1.
  const std::uint32_t tools = tool_of.empty() ? 0 : *std::ranges::max_element(tool_of);
  std::vector<std::vector<std::uint32_t>> by_tool(tools + 1);
  for (std::uint32_t at = 0; at < points.size(); ++at) by_tool[tool_of[at]].push_back(at);
  std::vector<std::vector<Point2>> tool_points(by_tool.size());
  for (std::size_t t = 0; t < by_tool.size(); ++t) {
    for (const std::uint32_t at : by_tool[t]) tool_points[t].push_back(points[at]);
  }
  // The paths of the larger tools, each found from the origin on its own: on any thread.
  std::vector<std::uint32_t> pathed;
  for (std::uint32_t t = 0; t < by_tool.size(); ++t) {
    if (by_tool[t].size() > kSmallestPathed) pathed.push_back(t);
  }
  // The largest first, so that no thread is left with one at the end.
  std::ranges::stable_sort(pathed, std::greater<>(),
                           [&](std::uint32_t t) { return by_tool[t].size(); });
  std::vector<std::vector<std::uint32_t>> paths(by_tool.size());
  OnThreads(pathed.size(), threads, [&](std::size_t i) {
    paths[pathed[i]] = ShortPath(tool_points[pathed[i]], {0, 0});
  });
  // Tool after tool from the last hole of the one before.
  DrillOrder drill;
  std::vector<std::uint32_t> drawn_order;
  Point2 start{}, drawn_start{};
  for (std::size_t t = 0; t < by_tool.size(); ++t) {
    const std::vector<std::uint32_t>& holes = by_tool[t];
    if (holes.empty()) continue;
    const std::vector<Point2>& here = tool_points[t];
    std::vector<std::uint32_t> drawn(holes.size());
    std::iota(drawn.begin(), drawn.end(), 0u);
    drill.travel_as_drawn += PathLength(here, drawn_start, drawn);
    drawn_start = here.back();
    drawn_order.insert(drawn_order.end(), holes.begin(), holes.end());
    std::vector<std::uint32_t> path =
        holes.size() > kSmallestPathed ? std::move(paths[t]) : ShortestOfFew(here, start);
    if (Between(start, here[path.back()]) < Between(start, here[path.front()])) {
      std::ranges::reverse(path);
    }
    drill.travel += PathLength(here, start, path);
    for (const std::uint32_t k : path) drill.order.push_back(holes[k]);
    start = here[path.back()];
  }
  // The drill order is never longer than the drawing's own.
  if (drill.travel_as_drawn < drill.travel) {
    drill.order = std::move(drawn_order);
    drill.travel = drill.travel_as_drawn;
  }
  return drill;
}

}  // namespace velunor
