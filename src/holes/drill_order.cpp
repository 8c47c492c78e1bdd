#include "holes/drill_order.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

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

DrillOrder DrillOrderOf(std::size_t count, const PointOf& point_of,
                        const std::vector<std::uint32_t>& tool_of, unsigned threads) {
  // The holes tool by tool, each tool's in file order (the drawing's own order): a counting sort,
  // four bytes a hole. Tools are numbered from 1.
  const std::uint32_t tools = tool_of.empty() ? 0 : *std::ranges::max_element(tool_of);
  std::vector<std::size_t> first(tools + 2);  // of each tool's holes in `drawn`
  for (const std::uint32_t tool : tool_of) ++first[tool + 1];
  std::partial_sum(first.begin(), first.end(), first.begin());
  std::vector<std::uint32_t> drawn(count);
  {
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    for (std::uint32_t at = 0; at < count; ++at) drawn[next[tool_of[at]]++] = at;
  }
  const auto holes_of = [&](std::size_t tool) {
    return std::span(drawn).subspan(first[tool], first[tool + 1] - first[tool]);
  };
  const auto points_of = [&](std::span<const std::uint32_t> holes) {
    std::vector<Point2> points(holes.size());
    for (std::size_t k = 0; k < holes.size(); ++k) points[k] = point_of(holes[k]);
    return points;
  };
  // The paths of the larger tools, each found from the origin on its own, on any thread, and put
  // straight where the tool's holes go in the order.
  std::vector<std::uint32_t> pathed;
  for (std::uint32_t t = 0; t <= tools; ++t) {
    if (holes_of(t).size() > kSmallestPathed) pathed.push_back(t);
  }
  // The largest first, so that no thread is left with one at the end.
  std::ranges::stable_sort(pathed, std::greater<>(),
                           [&](std::uint32_t t) { return holes_of(t).size(); });
  DrillOrder drill;
  drill.order.resize(count);
  OnThreads(pathed.size(), threads, [&](std::size_t i) {
    const std::span<const std::uint32_t> holes = holes_of(pathed[i]);
    const std::vector<std::uint32_t> path = ShortPath(points_of(holes), {0, 0});
    for (std::size_t k = 0; k < path.size(); ++k) drill.order[first[pathed[i]] + k] = path[k];
  });
  // Tool after tool from the last hole of the one before.
  Point2 start{}, drawn_start{};
  for (std::uint32_t t = 0; t <= tools; ++t) {
    const std::span<const std::uint32_t> holes = holes_of(t);
    if (holes.empty()) continue;
    const std::vector<Point2> here = points_of(holes);
    std::vector<std::uint32_t> in_order(holes.size());
    std::iota(in_order.begin(), in_order.end(), 0u);
    drill.travel_as_drawn += PathLength(here, drawn_start, in_order);
    drawn_start = here.back();
    const std::span<std::uint32_t> path = std::span(drill.order).subspan(first[t], holes.size());
    if (holes.size() <= kSmallestPathed) {
      std::ranges::copy(ShortestOfFew(here, start), path.begin());
    }
    if (Between(start, here[path.back()]) < Between(start, here[path.front()])) {
      std::ranges::reverse(path);
    }
    drill.travel += PathLength(here, start, {path.begin(), path.end()});
    start = here[path.back()];
    for (std::uint32_t& k : path) k = holes[k];
  }
  // The drill order is never longer than the drawing's own.
  if (drill.travel_as_drawn < drill.travel) {
    drill.order = std::move(drawn);
    drill.travel = drill.travel_as_drawn;
  }
  return drill;
}

DrillOrder DrillOrderOf(const std::vector<Point2>& points,
                        const std::vector<std::uint32_t>& tool_of, unsigned threads) {
  return DrillOrderOf(
      points.size(), [&](std::size_t at) { return points[at]; }, tool_of, threads);
}

}  // namespace velunor
