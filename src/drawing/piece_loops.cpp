#include "drawing/piece_loops.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace velunor {
namespace {

// A chain of more points, or of more text in its handles, is no hole a drawing draws: it is dead.
constexpr std::size_t kMostChainPoints = 4096;
constexpr std::size_t kMostChainHandles = 4096;

double Magnitude(const PlanePoint& p, double z) {
  return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(z)});
}

// The binary exponent of a magnitude, and 2^(22 - exponent): a point's coordinates in units of
// 2^(exponent - 22) round to its key, so points within some 2^-23 of their size share one.
int ExponentOf(double magnitude) {
  if (!(magnitude >= 0x1p-1000)) return -1000;
  return static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7FF) - 1023;
}
double ScaleOf(int exponent) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(1023 + 22 - exponent) << 52);
}
std::uint64_t Rounded(double value, double scale) {
  const double scaled = value * scale;
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled + (scaled < 0 ? -0.5 : 0.5)));
}

Shape ShapeOfKinds(std::uint8_t kinds, bool straight) {
  const auto only = [&](HolePiece::Kind kind) {
    return kinds == (1u << static_cast<unsigned>(kind));
  };
  if (only(HolePiece::Kind::kLine)) return Shape::kLines;
  if (only(HolePiece::Kind::kArc)) return Shape::kArcs;
  if (only(HolePiece::Kind::kSpline)) return Shape::kSplines;
  if (only(HolePiece::Kind::kSegments)) return straight ? Shape::kPolygon : Shape::kArcs;
  return Shape::kPieces;
}

}  // namespace

PieceLoops::Key PieceLoops::KeyAt(const PlanePoint& p, double z, int exponent) {
  const double scale = ScaleOf(exponent);
  // The exponent goes into the key of z: two keys of one point differ in it at most by one.
  return {Rounded(p.x, scale), Rounded(p.y, scale),
          Rounded(z, scale) ^ (static_cast<std::uint64_t>(exponent) << 48)};
}

std::size_t PieceLoops::KeyHash::operator()(const Key& k) const {
  std::uint64_t h = k.x * 0x9E3779B97F4A7C15u;
  h ^= (k.y + 0x632BE59BD9B4E019u + (h << 6) + (h >> 2)) * 0xC2B2AE3D27D4EB4Fu;
  h ^= (k.z + 0x165667B19E3779F9u + (h << 6) + (h >> 2));
  return static_cast<std::size_t>(h ^ (h >> 29));
}

PieceLoops::Key PieceLoops::KeyOf(const PlanePoint& p, double z) {
  return KeyAt(p, z, ExponentOf(Magnitude(p, z)));
}

const std::uint32_t* PieceLoops::EndIndex::Find(const Key& key) const {
  for (std::size_t at = Home(key);; at = (at + 1) & (slots_.size() - 1)) {
    const Slot& slot = slots_[at];
    if (!slot.used) return nullptr;
    if (slot.key == key) return &slot.value;
  }
}

void PieceLoops::EndIndex::TryEmplace(const Key& key, std::uint32_t value) {
  if (4 * (used_ + 1) > slots_.size()) Grow();  // a quarter full at most: short runs
  for (std::size_t at = Home(key);; at = (at + 1) & (slots_.size() - 1)) {
    Slot& slot = slots_[at];
    if (slot.used && slot.key == key) return;
    if (!slot.used) {
      slot = {key, value, true};
      ++used_;
      return;
    }
  }
}

void PieceLoops::EndIndex::Erase(const Key& key, std::uint32_t value) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = Home(key);
  while (slots_[at].used && !(slots_[at].key == key)) at = (at + 1) & mask;
  if (!slots_[at].used || slots_[at].value != value) return;
  // Backward shift: each slot after the hole moves into it where its home allows.
  for (std::size_t next = (at + 1) & mask; slots_[next].used; next = (next + 1) & mask) {
    const std::size_t home = Home(slots_[next].key);
    if (((next - home) & mask) >= ((next - at) & mask)) {
      slots_[at] = slots_[next];
      at = next;
    }
  }
  slots_[at].used = false;
  --used_;
}

void PieceLoops::EndIndex::Grow() {
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(2 * slots_.size()));
  used_ = 0;
  for (const Slot& slot : old) {
    if (slot.used) TryEmplace(slot.key, slot.value);
  }
}

std::optional<std::uint32_t> PieceLoops::EndAt(const PlanePoint& p, double z) const {
  const double magnitude = Magnitude(p, z);
  const double most = kEndsMeet * magnitude;
  const int exponent = ExponentOf(magnitude);
  // A point near a power of two may have been keyed with the exponent beside its own.
  const double mantissa = magnitude * ScaleOf(exponent + 22);
  const int probes[3] = {exponent, mantissa < 1 + 1e-6 ? exponent - 1 : exponent,
                         mantissa > 2 - 1e-6 ? exponent + 1 : exponent};
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && probes[i] == exponent) continue;
    const std::uint32_t* found = ends_.Find(KeyAt(p, z, probes[i]));
    if (found == nullptr) continue;
    const Chain& chain = chains_[*found / 2];
    const PlanePoint& end = chain.ends[*found % 2];
    // Most ends found are far in x or y: hypot only for those near in both.
    const double dx = std::fabs(end.x - p.x), dy = std::fabs(end.y - p.y);
    if (dx <= most && dy <= most && std::hypot(dx, dy) <= most && std::fabs(chain.z - z) <= most) {
      return *found;
    }
  }
  return std::nullopt;
}

void PieceLoops::Index(std::uint32_t chain) {
  for (int end = 0; end < 2; ++end) {
    // A key another end holds already stays with it: this end then meets nothing more.
    ends_.TryEmplace(KeyOf(chains_[chain].ends[end], chains_[chain].z), chain * 2 + end);
  }
}

void PieceLoops::Unindex(std::uint32_t chain, int end) {
  ends_.Erase(KeyOf(chains_[chain].ends[end], chains_[chain].z),
              chain * 2 + static_cast<std::uint32_t>(end));
}

bool PieceLoops::OnCircle(const Chain& chain, const PlaneCircle& circle, double tolerance) {
  const double most = tolerance * circle.radius;
  for (const PlanePoint& end : chain.ends) {
    const double distance = std::hypot(end.x - circle.centre.x, end.y - circle.centre.y);
    if (!(std::fabs(distance - circle.radius) <= most)) return false;
  }
  return AllOnCircle(chain.points, circle, tolerance);
}

bool PieceLoops::Fits(const Chain& a, const Chain& b) const {
  if (!a.alive || !b.alive) return false;
  const double tolerance = std::max(a.tolerance, b.tolerance);
  if (a.straight_sides > 0 && b.straight_sides > 0 &&
      !(std::fabs(a.side - b.side) <= kSidesAlike * a.side)) {
    return false;
  }
  if (a.circle && b.circle && !SameCircle(*a.circle, *b.circle, tolerance)) return false;
  if (a.circle && !OnCircle(b, *a.circle, tolerance)) return false;
  if (b.circle && !a.circle && !OnCircle(a, *b.circle, tolerance)) return false;
  return a.points.size() + b.points.size() <= kMostChainPoints &&
         a.handles.size() + b.handles.size() < kMostChainHandles;
}

void PieceLoops::Merge(std::uint32_t into, int at, Chain& from, int from_end) {
  Chain& chain = chains_[into];
  const PlanePoint joint = chain.ends[at];
  if (!Fits(chain, from)) {
    chain.ends[at] = from.ends[1 - from_end];
    chain.alive = false;
    chain.points = {};
    chain.handles = {};
    return;
  }
  chain.ends[at] = from.ends[1 - from_end];
  chain.points.push_back(joint);
  chain.points.insert(chain.points.end(), from.points.begin(), from.points.end());
  if (!chain.circle) chain.circle = from.circle;
  chain.tolerance = std::max(chain.tolerance, from.tolerance);
  if (chain.straight_sides == 0) chain.side = from.side;
  chain.straight_sides += from.straight_sides;
  chain.kinds |= from.kinds;
  if (from.first < chain.first) std::swap(chain.layer, from.layer);
  chain.first = std::min(chain.first, from.first);
  if (!from.handles.empty()) {
    if (!chain.handles.empty()) chain.handles += '+';
    chain.handles += from.handles;
  }
}

std::uint32_t PieceLoops::Place(Chain chain) {
  if (free_.empty()) {
    chains_.push_back(std::move(chain));
    return static_cast<std::uint32_t>(chains_.size() - 1);
  }
  const std::uint32_t index = free_.back();
  free_.pop_back();
  chains_[index] = std::move(chain);
  return index;
}

PieceLoops::Chain PieceLoops::Release(std::uint32_t index) {
  Chain chain = std::move(chains_[index]);
  chains_[index] = Chain();
  free_.push_back(index);
  --open_;
  return chain;
}

void PieceLoops::Add(HolePiece piece) {
  Chain added;
  added.ends[0] = piece.start;
  added.ends[1] = piece.end;
  added.z = piece.z;
  added.points = std::move(piece.between);
  added.circle = piece.circle;
  added.tolerance = piece.circle_tolerance;
  added.straight_sides = piece.straight_sides;
  added.side = piece.side;
  added.kinds = static_cast<std::uint8_t>(1u << static_cast<unsigned>(piece.kind));
  added.layer = std::move(piece.layer);
  added.handles = std::move(piece.handle);
  added.first = pieces_++;
  const std::optional<std::uint32_t> start = EndAt(added.ends[0], added.z);
  std::optional<std::uint32_t> end = EndAt(added.ends[1], added.z);
  if (!start && !end) {
    const std::uint32_t placed = Place(std::move(added));
    Index(placed);
    ++open_;
    Touch(placed);
    return;
  }
  // The piece goes onto the chain at one of its ends; that chain then meets what its other end
  // meets: itself (a loop), or another chain, which it takes in.
  const bool at_start = start.has_value();
  const std::uint32_t met = at_start ? *start : *end;
  const std::uint32_t into = met / 2;
  const int into_end = static_cast<int>(met % 2);
  Unindex(into, into_end);
  Merge(into, into_end, added, at_start ? 0 : 1);
  const std::optional<std::uint32_t> other = at_start ? end : std::nullopt;
  if (other && *other / 2 == into) {
    Unindex(into, 1 - into_end);
    Close(into);
    return;
  }
  if (other) {
    const std::uint32_t taken = *other / 2;
    const int taken_end = static_cast<int>(*other % 2);
    Unindex(taken, 0);
    Unindex(taken, 1);
    Chain from = Release(taken);
    Merge(into, into_end, from, taken_end);
  }
  Index(into);
  Touch(into);
}

void PieceLoops::Touch(std::uint32_t chain) {
  chains_[chain].touched = pieces_;
  chains_[chain].held = true;
  by_age_.emplace_back(chain, pieces_);
  while (open_ > kMostChains && !by_age_.empty()) {
    const auto [oldest, when] = by_age_.front();
    by_age_.pop_front();
    if (!chains_[oldest].held || chains_[oldest].touched != when) continue;  // stale
    Unindex(oldest, 0);
    Unindex(oldest, 1);
    Release(oldest);
  }
  // Stale entries are dropped once they outnumber the chains held, so that the queue stays small.
  if (by_age_.size() > 4 * kMostChains) {
    std::erase_if(by_age_, [&](const std::pair<std::uint32_t, std::uint64_t>& entry) {
      return !chains_[entry.first].held || chains_[entry.first].touched != entry.second;
    });
  }
}

void PieceLoops::Close(std::uint32_t index) {
  Chain chain = Release(index);
  if (!chain.alive) return;
  chain.points.push_back(chain.ends[0]);  // the last joint
  const bool straight = chain.straight_sides > 0;
  if (straight && chain.circle) return;  // straight sides and arcs: a slot, a rounded shape
  if (straight && chain.straight_sides < kFewestPolygonSides) return;
  // The circle through the ends of the pieces, which exporters put on it (a spline that
  // approximates a circle strays between its ends, always outwards); where they are too few, that
  // of the curved pieces.
  std::optional<PlaneCircle> circle = FitCircle(chain.points);
  if (!straight && !circle) circle = chain.circle;
  if (!circle || !(circle->radius > 0) || !AllOnCircle(chain.points, *circle, chain.tolerance)) {
    return;
  }
  Loop loop{{{circle->centre.x, circle->centre.y, chain.z},
             circle->radius,
             {0, 0, 1},
             ShapeOfKinds(chain.kinds, straight)},
            std::move(chain.layer),
            std::move(chain.handles)};
  loops_.emplace_back(chain.first, std::move(loop));
}

std::vector<PieceLoops::Loop> PieceLoops::Finish() {
  std::ranges::sort(loops_, {}, &std::pair<std::uint64_t, Loop>::first);
  std::vector<Loop> loops;
  loops.reserve(loops_.size());
  for (auto& [first, loop] : loops_) loops.push_back(std::move(loop));
  *this = PieceLoops();
  return loops;
}

}  // namespace velunor
