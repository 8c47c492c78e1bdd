#ifndef VELUNOR_HOLES_POINT_TREE_H_
#define VELUNOR_HOLES_POINT_TREE_H_

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace velunor {

struct Point2 {
  double x = 0;
  double y = 0;
};

inline double Distance(const Point2& a, const Point2& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// A k-d tree of points, built in n log n, for the nearest neighbours of each point and the nearest
// point not yet taken, each found in about log n. The points are kept by reference.
class PointTree {
 public:
  explicit PointTree(const std::vector<Point2>& points);

  // The `count` points nearest to each point (itself not included), nearest first: those of point
  // v from v * count on. There must be more than `count` points.
  std::vector<std::uint32_t> AllNearest(std::size_t count) const;
  // The point nearest to `at` that has not been taken; there must be one.
  std::uint32_t NearestLeft(const Point2& at) const;
  void Take(std::uint32_t point);

 private:
  void Build(std::size_t begin, std::size_t end);
  static double Along(const Point2& p, int axis) { return axis == 0 ? p.x : p.y; }

  const std::vector<Point2>& points_;
  std::vector<std::uint32_t> order_;  // the points, as the tree lays them out
  std::vector<std::uint32_t> place_;  // of each point in order_
  std::vector<int> axis_;             // of the node at each place
  std::vector<std::uint32_t> left_;   // points not taken in the subtree of the node at each place
  std::vector<Point2> laid_;          // the points' places, as the tree lays them out
  std::vector<bool> taken_;
};

}  // namespace velunor

#endif  // VELUNOR_HOLES_POINT_TREE_H_
