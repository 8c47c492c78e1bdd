#include "holes/greedy_path.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <span>

namespace velunor {
namespace {

constexpr std::uint32_t kNone = UINT32_MAX;

struct Link {
  float length;
  std::uint32_t a, b;
};

// Which points are joined into one piece already, so that a link never closes a loop.
class Pieces {
 public:
  explicit Pieces(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0u); }
  std::uint32_t Root(std::uint32_t v) {
    while (parent_[v] != v) v = parent_[v] = parent_[parent_[v]];
    return v;
  }
  bool Join(std::uint32_t a, std::uint32_t b) {
    a = Root(a);
    b = Root(b);
    if (a == b) return false;
    parent_[a] = b;
    return true;
  }

 private:
  std::vector<std::uint32_t> parent_;
};

// Every pair of near neighbours once (from the lower point, or from the one that has the other
// among its neighbours), shortest first. Single precision orders them well enough and halves what
// the sort moves.
std::vector<Link> LinksByLength(const std::vector<Point2>& all,
                                const std::vector<std::uint32_t>& neighbours, std::size_t count) {
  const auto neighbours_of = [&](std::uint32_t v) {
    return std::span(neighbours.data() + v * count, count);
  };
  std::vector<Link> links;
  links.reserve(all.size() * count * 3 / 4 + count);
  for (std::uint32_t a = 0; a < all.size(); ++a) {
    for (const std::uint32_t b : neighbours_of(a)) {
      if (a < b || std::ranges::find(neighbours_of(b), a) == neighbours_of(b).end()) {
        links.push_back({static_cast<float>(Distance(all[a], all[b])), a, b});
      }
    }
  }
  std::ranges::sort(links, [](const Link& p, const Link& q) { return p.length < q.length; });
  return links;
}

}  // namespace

std::vector<std::uint32_t> GreedyPath(const std::vector<Point2>& all,
                                      const std::vector<std::uint32_t>& neighbours,
                                      std::size_t count) {
  const std::uint32_t start = static_cast<std::uint32_t>(all.size() - 1);
  std::vector<std::array<std::uint32_t, 2>> linked(all.size(), {kNone, kNone});
  const auto links_of = [&](std::uint32_t v) {
    return (linked[v][0] != kNone) + (linked[v][1] != kNone);
  };
  const auto most = [&](std::uint32_t v) { return v == start ? 1 : 2; };
  Pieces pieces(all.size());
  for (const Link& link : LinksByLength(all, neighbours, count)) {
    if (links_of(link.a) >= most(link.a) || links_of(link.b) >= most(link.b)) continue;
    if (!pieces.Join(link.a, link.b)) continue;
    linked[link.a][links_of(link.a)] = link.b;
    linked[link.b][links_of(link.b)] = link.a;
  }
  // The ends of the pieces, a point alone being both ends of its piece, for the joining.
  std::vector<Point2> ends;
  std::vector<std::uint32_t> end_point;
  for (std::uint32_t v = 0; v < start; ++v) {
    if (links_of(v) < 2) {
      ends.push_back(all[v]);
      end_point.push_back(v);
    }
  }
  std::vector<std::uint32_t> end_of(all.size(), kNone);
  for (std::uint32_t e = 0; e < end_point.size(); ++e) end_of[end_point[e]] = e;
  PointTree tree(ends);
  std::vector<std::uint32_t> path;
  path.reserve(start);
  std::uint32_t previous = start, at = linked[start][0];
  while (path.size() < start) {
    if (at == kNone) {  // the end of a piece: on to the nearest end of a piece not visited
      at = end_point[tree.NearestLeft(all[previous])];
      previous = kNone;
    }
    if (end_of[at] != kNone) tree.Take(end_of[at]);
    path.push_back(at);
    const std::uint32_t next = linked[at][0] == previous ? linked[at][1] : linked[at][0];
    previous = at;
    at = next;
  }
  return path;
}

}  // namespace velunor
