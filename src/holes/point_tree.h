#ifndef VELUNOR_HOLES_POINT_TREE_H_
#define VELUNOR_HOLES_POINT_TREE_H_

#include <cstdint>
#include <utility>
#include <vector>

namespace velunor {

struct Point2 {
  double x = 0;
  double y = 0;
};

double Distance(const Point2& a, const Point2& b);

// A k-d tree of points, built in n log n, for the nearest neighbours of each point and the nearest
// point not yet taken, each found in about log n. The points are kept by reference.
class PointTree {
 public:
  explicit PointTree(const std::vector<Point2>& points);

  // Appends to `nearest` the `count` points nearest to point `of` (itself not included), nearest
  // first (fewer where there are fewer).
  void Nearest(std::uint32_t of, std::size_t count, std::vector<std::uint32_t>& nearest);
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
  std::vector<bool> taken_;
  std::vector<std::pair<double, std::uint32_t>> found_;  // Nearest's heap, kept for its room
};

}  // namespace velunor

#endif  // VELUNOR_HOLES_POINT_TREE_H_
