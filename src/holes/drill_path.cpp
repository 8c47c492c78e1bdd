#include "holes/drill_path.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <limits>
#include <span>
#include <utility>

#include "holes/greedy_path.h"

namespace velunor {
namespace {

// A move counts only where it saves more than this part of the length it takes away, so that
// rounding cannot make moves go round in circles.
constexpr double kLeast = 1e-10;
// The most points one move may turn round: a move that would turn more is not made, so that no
// move costs more than this, however many points there are. A million points still find almost
// every move they need under it (1.06 times the estimate of the shortest path in 4 s, against
// 1.05 in 8 s with no limit).
constexpr std::size_t kLongestReversal = 200'000;
// The longest part a kick swaps.
constexpr std::size_t kLongestKick = 50;
// The most points looked at after a kick.
constexpr std::size_t kStepsAKick = 1000;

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

  // Puts the `second` points from `at` on before the `first` points before them: the links into,
  // between and out of the two parts change, and nothing is turned round. `at` is a place.
  void Swap(std::size_t at, std::size_t first, std::size_t second) {
    Log({at, first, second});
    moved_.clear();
    for (std::size_t k = 0; k < first + second; ++k) moved_.push_back(trip_[(at + k) % size_]);
    std::rotate(moved_.begin(), moved_.begin() + static_cast<std::ptrdiff_t>(first), moved_.end());
    for (std::size_t k = 0; k < moved_.size(); ++k) Put(moved_[k], (at + k) % size_);
  }
  std::uint32_t At(std::size_t place) const { return trip_[place % size_]; }
  std::size_t size() const { return size_; }

  // Every change made from here on is kept, so that Undo can take them back.
  void Keep() {
    keeping_ = true;
    kept_.clear();
  }
  void Undo() {
    keeping_ = false;
    for (auto change = kept_.rbegin(); change != kept_.rend(); ++change) {
      if (change->second == 0) {
        ReverseAt(change->at, change->first);
      } else {
        Swap(change->at, change->second, change->first);
      }
    }
  }

 private:
  // A change: `first` points turned round from place `at` on, or (where `second` is more than
  // none) two parts swapped.
  struct Change {
    std::size_t at, first, second;
  };
  void Log(const Change& change) {
    if (keeping_) kept_.push_back(change);
  }
  void Put(std::uint32_t v, std::size_t place) {
    trip_[place] = v;
    place_[v] = place;
  }

  // Reverses the part from `first` on to `last`, or the rest of the trip where that is shorter:
  // the links made are the same.
  void Reverse(std::uint32_t first, std::uint32_t last) {
    std::size_t i = place_[first];
    std::size_t length = (place_[last] + size_ - i) % size_ + 1;
    if (2 * length > size_) {
      i = (place_[last] + 1) % size_;
      length = size_ - length;
    }
    ReverseAt(i, length);
  }
  void ReverseAt(std::size_t i, std::size_t length) {
    Log({i, length, 0});
    std::size_t j = (i + length + size_ - 1) % size_;
    for (std::size_t k = 0; k < length / 2; ++k) {
      const std::uint32_t v = trip_[i];
      Put(trip_[j], i);
      Put(v, j);
      i = (i + 1) % size_;
      j = (j + size_ - 1) % size_;
    }
  }

  const std::vector<Point2>& points_;
  Point2 start_;
  std::size_t n_, size_;
  std::vector<std::uint32_t> trip_;
  std::vector<std::size_t> place_;
  bool keeping_ = false;
  std::vector<Change> kept_;
  std::vector<std::uint32_t> moved_;  // Swap's room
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
    Descend(static_cast<std::size_t>(rounds) * (points + 1));
  }

  // Kicks the trip out of where no move shortens it, `kicks` times: two short parts side by side
  // swapped somewhere, then the moves made from the points whose links that changed; where the
  // trip came out no shorter, all of it is taken back. The places are drawn from a sequence of
  // its own, so that a path is the same every time.
  void Kick(std::size_t kicks, std::size_t steps) {
    std::uint64_t state = 0x9e3779b97f4a7c15u ^ trip_.size();
    const auto draw = [&](std::size_t below) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      return static_cast<std::size_t>((state >> 33) % below);
    };
    const std::size_t longest = std::max<std::size_t>(1, std::min(kLongestKick, trip_.size() / 4));
    for (std::size_t kick = 0; kick < kicks; ++kick) {
      const std::size_t at = draw(trip_.size());
      const std::size_t first = 1 + draw(longest), second = 1 + draw(longest);
      const std::uint32_t before = trip_.At(at + trip_.size() - 1), b = trip_.At(at),
                          b_end = trip_.At(at + first - 1), c = trip_.At(at + first),
                          c_end = trip_.At(at + first + second - 1),
                          after = trip_.At(at + first + second);
      if (trip_.Fixed(before, b) || trip_.Fixed(b_end, c) || trip_.Fixed(c_end, after)) continue;
      const double change = trip_.Link(before, c) + trip_.Link(c_end, b) +
                            trip_.Link(b_end, after) - trip_.Link(before, b) -
                            trip_.Link(b_end, c) - trip_.Link(c_end, after);
      trip_.Keep();
      trip_.Swap(at, first, second);
      gained_ = 0;
      WakeAll({before, b, b_end, c, c_end, after});
      Descend(steps);
      if (gained_ - change <= kLeast) {
        while (!queue_.empty()) Settle(queue_.front());
        trip_.Undo();
      }
    }
  }

 private:
  // Makes the moves of the points in the queue, one point a step, until none is left or the steps
  // are spent.
  void Descend(std::size_t steps) {
    for (; !queue_.empty() && steps > 0; --steps) {
      const std::uint32_t v = queue_.front();
      Settle(v);
      if (TwoOpt(v) || OrOpt(v)) Wake(v);
    }
  }
  void Settle(std::uint32_t v) {
    queue_.pop_front();
    waiting_[v] = false;
  }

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
        gained_ += removed - ac - trip_.Link(b, d);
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
      gained_ += saved - added;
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
  double gained_ = 0;  // by the moves since the last kick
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
  const std::size_t count = std::min(effort.neighbours, n);
  std::vector<std::uint32_t> neighbours = PointTree(all).AllNearest(count);
  std::vector<std::uint32_t> path = GreedyPath(all, neighbours, count);
  if (n < 3 || count == 0) return path;
  RoundTrip trip(all, n, start, path);
  Improvement improvement(trip, std::move(neighbours), count);
  improvement.Run(n, effort.rounds);
  improvement.Kick(effort.kicks(n), kStepsAKick);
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
