/*
 * Lays points out as a balanced k-d tree without child links: the node of a range of places is its
 * middle, and the parts on either side are its subtrees. The constructor fixes this order once;
 * the searches and Take find the nodes again by the same halving, so all must work out the middle
 * alike. Both searches go down the nearer side first and skip the other where the splitting line
 * is too far off. Take lowers the counts by which NearestLeft passes over used-up subtrees.
 */
#include "holes/point_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace velunor {
namespace {

double SquaredDistance(const Point2& a, const Point2& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

PointTree::PointTree(const std::vector<Point2>& points)
    : points_(points),
      order_(points.size()),
      place_(points.size()),
      axis_(points.size()),
      left_(points.size()),
      taken_(points.size()) {
  std::iota(order_.begin(), order_.end(), 0u);
  Build(0, points.size());
  // Build reorders order_, so place_ and laid_ can be filled only after it.
  laid_.reserve(order_.size());
  for (std::size_t at = 0; at < order_.size(); ++at) {
    place_[order_[at]] = static_cast<std::uint32_t>(at);
    laid_.push_back(points_[order_[at]]);
  }
}

void PointTree::Build(std::size_t begin, std::size_t end) {
  if (begin >= end) return;
  // Split across the wider side, so that clustered points still make a shallow tree.
  double low[2] = {std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::infinity()};
  double high[2] = {-low[0], -low[1]};
  for (std::size_t at = begin; at < end; ++at) {
    for (int axis = 0; axis < 2; ++axis) {
      low[axis] = std::min(low[axis], Along(points_[order_[at]], axis));
      high[axis] = std::max(high[axis], Along(points_[order_[at]], axis));
    }
  }
  const int axis = high[0] - low[0] >= high[1] - low[1] ? 0 : 1;
  const std::size_t mid = (begin + end) / 2;
  // Puts the median at mid, with nothing greater before it and nothing less after; points equal
  // along the axis may fall on either side.
  std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                   [&](std::uint32_t a, std::uint32_t b) {
                     return Along(points_[a], axis) < Along(points_[b], axis);
                   });
  axis_[mid] = axis;
  left_[mid] = static_cast<std::uint32_t>(end - begin);
  Build(begin, mid);
  Build(mid + 1, end);
}

std::vector<std::uint32_t> PointTree::AllNearest(std::size_t count) const {
  std::vector<std::uint32_t> nearest(order_.size() * count);
  // Without this, the search would read found.back() of an empty list.
  if (count == 0) return nearest;
  // The nearest found so far, nearest first: a few, so kept in order by moving them along.
  std::vector<std::pair<double, std::uint32_t>> found;
  found.reserve(count + 1);
  Point2 at;
  std::uint32_t of = 0;
  const auto visit = [&](auto& self, std::size_t begin, std::size_t end) -> void {
    if (begin >= end) return;
    const std::size_t mid = (begin + end) / 2;
    const Point2& here = laid_[mid];
    // Told apart by index, not position: another point at the same place is a neighbour at
    // distance 0.
    if (order_[mid] != of) {
      const double distance = SquaredDistance(at, here);
      if (found.size() < count || distance < found.back().first) {
        if (found.size() == count) found.pop_back();
        auto place = found.end();
        while (place != found.begin() && (place - 1)->first > distance) --place;
        found.insert(place, {distance, order_[mid]});
      }
    }
    const double across = Along(at, axis_[mid]) - Along(here, axis_[mid]);
    const bool low_first = across < 0;
    self(self, low_first ? begin : mid + 1, low_first ? mid : end);
    // Nothing beyond the splitting line is nearer than across: with across 3 and a farthest kept
    // squared distance of 4, 9 is not below 4 and that side is skipped.
    if (found.size() < count || across * across < found.back().first) {
      self(self, low_first ? mid + 1 : begin, low_first ? end : mid);
    }
  };
  // In the tree's order, so that one search reads much of what the one before it read.
  for (std::size_t place = 0; place < order_.size(); ++place) {
    of = order_[place];
    at = laid_[place];
    found.clear();
    visit(visit, 0, order_.size());
    for (std::size_t k = 0; k < found.size(); ++k) nearest[of * count + k] = found[k].second;
  }
  return nearest;
}

std::uint32_t PointTree::NearestLeft(const Point2& at) const {
  double best = std::numeric_limits<double>::infinity();
  std::uint32_t nearest = 0;
  bool any = false;
  const auto visit = [&](auto& self, std::size_t begin, std::size_t end) -> void {
    if (begin >= end) return;
    const std::size_t mid = (begin + end) / 2;
    // A subtree with no point left is skipped whole; a taken node with points left below it is
    // still passed through.
    if (left_[mid] == 0) return;
    const std::uint32_t point = order_[mid];
    if (!taken_[point]) {
      const double distance = SquaredDistance(at, laid_[mid]);
      if (!any || distance < best) {
        best = distance;
        nearest = point;
        any = true;
      }
    }
    const double across = Along(at, axis_[mid]) - Along(laid_[mid], axis_[mid]);
    const bool low_first = across < 0;
    self(self, low_first ? begin : mid + 1, low_first ? mid : end);
    if (!any || across * across < best)
      self(self, low_first ? mid + 1 : begin, low_first ? end : mid);
  };
  visit(visit, 0, order_.size());
  return nearest;
}

// Walks from the root to the point's place, lowering the count of each subtree that holds it: of 7
// points, place 4 is reached through 3, then 5. Taking a point twice would lower the counts twice.
void PointTree::Take(std::uint32_t point) {
  taken_[point] = true;
  const std::size_t place = place_[point];
  for (std::size_t begin = 0, end = order_.size(); begin < end;) {
    const std::size_t mid = (begin + end) / 2;
    --left_[mid];
    if (place == mid) return;
    if (place < mid) {
      end = mid;
    } else {
      begin = mid + 1;
    }
  }
}

}  // namespace velunor
