#include "holes/drill_path.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <limits>
#include <span>
#include <utility>

namespace velunor {
namespace {

// A move counts only where it saves more than this part of the length it takes away, so that
// rounding cannot make moves go round in circles.
constexpr double kLeast = 1e-10;
// The most points one move may turn round: a move that would turn more is not made, so that no
// move costs more than this, however many points there are.
constexpr std::size_t kLongestReversal = 50'000;

// The path as a round trip over the points, the start S and an end D that is nowhere (every link
// to it has length 0): S, the path, D, back to S. The link between D and S never changes, so the
// round trip is the path with a free end. Kept as an array of the round trip and the place of each
// point in it; a 2-opt move reverses the shorter of the two parts it makes.
class RoundTrip {
 public:
  // `points` holds the n points of the path, and may hold more behind them.
  RoundTrip(const std::vector<Point2>& points, std::size_t n, const Point2& start,
            const std::vector<std::uint32_t>& path)
      : points_(points), start_(start), n_(n), size_(n + 2) {
    trip_.push_back(S());
    trip_.insert(trip_.end(), path.begin(), path.end());
    trip_.push_back(D());
    place_.resize(size_);
    for (std::size_t at = 0; at < size_; ++at) place_[trip_[at]] = at;
  }

  std::uint32_t S() const { return static_cast<std::uint32_t>(n_); }
  std::uint32_t D() const { return static_cast<std::uint32_t>(n_ + 1); }
  std::uint32_t Next(std::uint32_t v) const { return trip_[(place_[v] + 1) % size_]; }
  std::uint32_t Previous(std::uint32_t v) const { return trip_[(place_[v] + size_ - 1) % size_]; }
  bool Fixed(std::uint32_t a, std::uint32_t b) const {
    return (a == S() && b == D()) || (a == D() && b == S());
  }
  double Link(std::uint32_t a, std::uint32_t b) const {
    if (a == D() || b == D()) return 0;
    return Distance(a == S() ? start_ : points_[a], b == S() ? start_ : points_[b]);
  }

  // How many points an exchange of the links after `a` and after `c` turns round: the fewer of
  // those between them, either way round.
  std::size_t Turned(std::uint32_t a, std::uint32_t c) const {
    const std::size_t apart = (place_[c] + size_ - place_[a]) % size_;
    return std::min(apart, size_ - apart);
  }

  // Takes away the links a-b and c-d, which run the same way round, and puts in a-c and b-d.
  void Exchange(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    if (Next(a) == b) {
      Reverse(b, c);
    } else {
      Reverse(a, d);
    }
  }

  // The path: the round trip from S on, S and D left out, in the direction that leaves S towards
  // the path.
  std::vector<std::uint32_t> Path() const {
    std::vector<std::uint32_t> path;
    const bool forward = Next(S()) != D();
    for (std::uint32_t v = forward ? Next(S()) : Previous(S()); v != D();
         v = forward ? Next(v) : Previous(v)) {
      path.push_back(v);
    }
    return path;
  }

 private:
  // Reverses the part from `first` on to `last`, or the rest of the trip where that is shorter:
  // the links made are the same.
  void Reverse(std::uint32_t first, std::uint32_t last) {
    std::size_t i = place_[first], j = place_[last];
    std::size_t length = (j + size_ - i) % size_ + 1;
    if (2 * length > size_) {
      i = (j + 1) % size_;
      j = (place_[first] + size_ - 1) % size_;
      length = size_ - length;
    }
    for (std::size_t k = 0; k < length / 2; ++k) {
      std::swap(trip_[i], trip_[j]);
      place_[trip_[i]] = i;
      place_[trip_[j]] = j;
      i = (i + 1) % size_;
      j = (j + size_ - 1) % size_;
    }
  }

  const std::vector<Point2>& points_;
  Point2 start_;
  std::size_t n_, size_;
  std::vector<std::uint32_t> trip_;
  std::vector<std::size_t> place_;
};

// Improves a round trip by 2-opt and Or-opt moves among neighbours, a point at a time from a queue
// of the points whose links changed.
class Improvement {
 public:
  Improvement(RoundTrip& trip, std::vector<std::uint32_t> neighbours, std::size_t count)
      : trip_(trip), neighbours_(std::move(neighbours)), count_(count) {}

  void Run(std::size_t points, int rounds) {
    waiting_.assign(points + 2, true);
    for (std::uint32_t v = 0; v <= points; ++v) queue_.push_back(v);
    for (std::size_t budget = static_cast<std::size_t>(rounds) * (points + 1);
         !queue_.empty() && budget > 0; --budget) {
      const std::uint32_t v = queue_.front();
      queue_.pop_front();
      waiting_[v] = false;
      if (TwoOpt(v) || OrOpt(v)) Wake(v);
    }
  }

 private:
  std::span<const std::uint32_t> NeighboursOf(std::uint32_t v) const {
    return {neighbours_.data() + v * count_, count_};
  }
  // Puts a point whose links changed back in the queue; not D, which has no neighbours.
  void Wake(std::uint32_t v) {
    if (v + 1 < waiting_.size() && !waiting_[v]) {
      waiting_[v] = true;
      queue_.push_back(v);
    }
  }
  void WakeAll(std::initializer_list<std::uint32_t> points) {
    for (const std::uint32_t v : points) Wake(v);
  }

  // A 2-opt move that replaces a link of `a` by one to a neighbour, either way round.
  bool TwoOpt(std::uint32_t a) {
    for (const bool forward : {true, false}) {
      const std::uint32_t b = forward ? trip_.Next(a) : trip_.Previous(a);
      if (trip_.Fixed(a, b)) continue;
      const double ab = trip_.Link(a, b);
      for (const std::uint32_t c : NeighboursOf(a)) {
        const double ac = trip_.Link(a, c);
        if (ac >= ab) break;  // nearest first: no later neighbour gains
        const std::uint32_t d = forward ? trip_.Next(c) : trip_.Previous(c);
        if (c == b || d == a || trip_.Fixed(c, d)) continue;
        const double removed = ab + trip_.Link(c, d);
        if (removed - ac - trip_.Link(b, d) <= kLeast * removed) continue;
        if (trip_.Turned(a, c) > kLongestReversal) continue;
        if (forward) {
          trip_.Exchange(a, b, c, d);
        } else {
          trip_.Exchange(b, a, d, c);
        }
        WakeAll({a, b, c, d});
        return true;
      }
    }
    return false;
  }

  // An Or-opt move of the one to three points from `first` on, to between a neighbour of one of
  // its ends and the point next to it, either way round.
  bool OrOpt(std::uint32_t first) {
    const std::uint32_t s = trip_.S(), d = trip_.D();
    std::uint32_t last = first;
    for (int length = 1; length <= 3; ++length, last = trip_.Next(last)) {
      if (last == s || last == d) return false;
      const std::uint32_t before = trip_.Previous(first), after = trip_.Next(last);
      if (before == after) return false;
      const double taken = trip_.Link(before, first) + trip_.Link(last, after);
      const double saved = taken - trip_.Link(before, after);
      if (saved <= 0) continue;
      for (const std::uint32_t end : {first, last}) {
        for (const std::uint32_t c : NeighboursOf(end)) {
          if (trip_.Link(end, c) >= saved) break;
          if (TryInsert(first, last, length, before, after, saved, taken, c)) return true;
        }
      }
    }
    return false;
  }

  bool Inside(std::uint32_t v, std::uint32_t first, int length) const {
    for (int k = 0; k < length; ++k, first = trip_.Next(first)) {
      if (v == first) return true;
    }
    return false;
  }

  // Moves the points first..last between c and the point after it, or the one before it, where
  // that saves length.
  bool TryInsert(std::uint32_t first, std::uint32_t last, int length, std::uint32_t before,
                 std::uint32_t after, double saved, double taken, std::uint32_t c) {
    if (Inside(c, first, length)) return false;
    for (const auto& [u, v] : {std::pair{c, trip_.Next(c)}, std::pair{trip_.Previous(c), c}}) {
      if (Inside(u, first, length) || Inside(v, first, length) || trip_.Fixed(u, v)) continue;
      const double uv = trip_.Link(u, v);
      const double ahead = trip_.Link(u, first) + trip_.Link(last, v) - uv;
      const double reversed = trip_.Link(u, last) + trip_.Link(first, v) - uv;
      const double added = std::min(ahead, reversed);
      if (saved - added <= kLeast * (taken + uv)) continue;
      if (trip_.Turned(first, u) > kLongestReversal) continue;
      // Three 2-opt exchanges: the points put between u and v last first, then the rest turned
      // back, then (for the same way round) the points turned too.
      trip_.Exchange(before, first, u, v);
      trip_.Exchange(before, u, after, last);
      if (ahead <= reversed) trip_.Exchange(u, last, first, v);
      WakeAll({first, last, before, after, u, v});
      return true;
    }
    return false;
  }

  RoundTrip& trip_;
  std::vector<std::uint32_t> neighbours_;  // count_ for each point and the start, nearest first
  std::size_t count_;
  std::deque<std::uint32_t> queue_;
  std::vector<bool> waiting_;
};

// The points and the start (the last), moved to about the origin and scaled by a power of two
// into [-1, 1]: a path's shape does not change, and no length of it can overflow, however far
// apart the points lie (a length that overflows would make every move look like a gain).
std::vector<Point2> WithinTheUnitSquare(const std::vector<Point2>& points, const Point2& start) {
  std::vector<Point2> all;
  all.reserve(points.size() + 1);
  all.assign(points.begin(), points.end());
  all.push_back(start);
  Point2 low = start, high = start;
  for (const Point2& p : all) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }
  // Halves first: the sum of two coordinates may overflow, their halves' never.
  const Point2 middle{low.x / 2 + high.x / 2, low.y / 2 + high.y / 2};
  const double reach = std::max({high.x - middle.x, middle.x - low.x, high.y - middle.y,
                                 middle.y - low.y, std::numeric_limits<double>::min()});
  const int shift = -std::ilogb(reach) - 1;  // reach * 2^shift lies in [0.5, 1)
  for (Point2& p : all) {
    p = {std::ldexp(p.x - middle.x, shift), std::ldexp(p.y - middle.y, shift)};
  }
  return all;
}

}  // namespace

std::vector<std::uint32_t> ShortPath(const std::vector<Point2>& given, const Point2& given_start,
                                     const PathEffort& effort) {
  const std::size_t n = given.size();
  // The tree holds the start too, as the last point.
  const std::vector<Point2> all = WithinTheUnitSquare(given, given_start);
  const Point2 start = all.back();
  PointTree tree(all);
  const std::size_t count = std::min(effort.neighbours, n);
  std::vector<std::uint32_t> neighbours;
  neighbours.reserve((n + 1) * count);
  for (std::uint32_t v = 0; v <= n; ++v) tree.Nearest(v, count, neighbours);
  // The nearest-neighbour path. The nearest point not yet taken is the first of a point's nearest
  // neighbours not taken, where one is; the tree is asked only where all are taken.
  std::vector<bool> taken(n + 1);
  std::vector<std::uint32_t> path;
  std::uint32_t at = static_cast<std::uint32_t>(n);
  for (std::size_t k = 0; k < n; ++k) {
    taken[at] = true;
    tree.Take(at);
    const auto first = neighbours.begin() + static_cast<std::ptrdiff_t>(at * count);
    const auto free = std::find_if(first, first + static_cast<std::ptrdiff_t>(count),
                                   [&](std::uint32_t v) { return !taken[v]; });
    at = free != first + static_cast<std::ptrdiff_t>(count) ? *free : tree.NearestLeft(all[at]);
    path.push_back(at);
  }
  if (n < 3 || count == 0) return path;
  RoundTrip trip(all, n, start, path);
  Improvement(trip, std::move(neighbours), count).Run(n, effort.rounds);
  return trip.Path();
}

double PathLength(const std::vector<Point2>& points, const Point2& start,
                  const std::vector<std::uint32_t>& order) {
  double length = 0;
  Point2 at = start;
  for (const std::uint32_t point : order) {
    length += Distance(at, points[point]);
    at = points[point];
  }
  return length;
}

}  // namespace velunor
