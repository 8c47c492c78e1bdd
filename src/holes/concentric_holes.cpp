#include "holes/concentric_holes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velunor {
namespace {

// A hole looks at no more holes of a cell than this: a hostile drawing of millions of rings in
// one cell takes no longer than one of a few.
constexpr std::size_t kMostLooks = 256;

struct Cell {
  std::int64_t x = 0, y = 0;
  bool operator==(const Cell&) const = default;
};

// Cells eight tolerances wide: a centre lies within one tolerance of a side of its cell in a
// quarter of the cases, and only then is the cell beside looked at. With no tolerance, a centre is
// a cell of its own, bit for bit.
class Grid {
 public:
  explicit Grid(double tolerance) : tolerance_(tolerance), width_(8 * tolerance) {}

  Cell CellOf(double x, double y) const { return {Index(x), Index(y)}; }
  // The cells beside `cell` in x (or y) that a centre at `value` is near: -1, +1 or 0 for none.
  int Near(double value, std::int64_t index) const {
    if (width_ == 0) return 0;
    const double low = static_cast<double>(index) * width_;
    if (value - low <= tolerance_) return -1;
    if (low + width_ - value <= tolerance_) return 1;
    return 0;
  }

 private:
  std::int64_t Index(double value) const {
    if (width_ == 0) {
      std::int64_t bits = 0;
      std::memcpy(&bits, &value, sizeof bits);
      return value == 0 ? 0 : bits;
    }
    const double index = std::floor(value / width_);
    return std::fabs(index) < 9e18 ? static_cast<std::int64_t>(index) : 0;
  }

  double tolerance_;
  double width_;
};

// A hole by the hash of its cell, so that the sort compares one number: cells of one hash lie
// together, and each centre is compared again. Eight bytes a hole: two cells that share a hash
// (one in millions) only share the comparisons.
struct Entry {
  std::uint32_t key;
  std::uint32_t at;  // in kept
};

std::uint32_t KeyOf(const Cell& c) {
  const std::uint64_t h =
      static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15u ^
      (static_cast<std::uint64_t>(c.y) + 0x632BE59BD9B4E019u) * 0xC2B2AE3D27D4EB4Fu;
  return static_cast<std::uint32_t>((h ^ (h >> 29)) >> 32);
}

// The entries' runs of one key, found by their key: open addressing over the sorted entries.
class Runs {
 public:
  explicit Runs(const std::vector<Entry>& entries) : entries_(entries) {
    std::size_t size = 16;  // at most two thirds full
    while (size < entries.size() + entries.size() / 2) size *= 2;
    slots_.assign(size, kEmpty);
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
      if (i > 0 && entries[i].key == entries[i - 1].key) continue;
      std::size_t at = Home(entries[i].key);
      while (slots_[at] != kEmpty) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = i;
    }
  }

  // The first entry of the key, or entries.size().
  std::uint32_t Begin(std::uint32_t key) const {
    for (std::size_t at = Home(key);; at = (at + 1) & (slots_.size() - 1)) {
      if (slots_[at] == kEmpty) return static_cast<std::uint32_t>(entries_.size());
      if (entries_[slots_[at]].key == key) return slots_[at];
    }
  }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  std::size_t Home(std::uint32_t key) const {
    return static_cast<std::size_t>((key * 0xD6E8FEB86659FD93u) >> 7) & (slots_.size() - 1);
  }

  const std::vector<Entry>& entries_;
  std::vector<std::uint32_t> slots_;
};

// The holes are `count`, the place in `holes` of each `place_of(at)`.
template <typename PlaceOf>
std::vector<bool> Concentric(const GrowingList<WrittenNumbers>& holes, std::size_t count,
                             const PlaceOf& place_of, double tolerance) {
  const Grid grid(tolerance);
  std::vector<Entry> entries;
  entries.reserve(count);
  for (std::uint32_t at = 0; at < count; ++at) {
    if (holes[place_of(at)].d == 0) continue;  // a drill mark: any other is flattened, and left out
    const WrittenNumbers& n = holes[place_of(at)];
    entries.push_back({KeyOf(grid.CellOf(n.x, n.y)), at});
  }
  std::ranges::sort(entries, {}, &Entry::key);
  const Runs runs(entries);
  std::vector<bool> concentric(count, false);
  // Whether the cell holds a hole smaller than `n` at its centre; at most kMostLooks are looked at.
  const auto smaller_in = [&](const Cell& cell, const WrittenNumbers& n) {
    const std::uint32_t key = KeyOf(cell);
    std::size_t looks = 0;
    for (std::uint32_t i = runs.Begin(key); i < entries.size() && entries[i].key == key; ++i) {
      if (++looks > kMostLooks) return false;
      const WrittenNumbers& o = holes[place_of(entries[i].at)];
      if (o.d < n.d - tolerance && std::fabs(o.x - n.x) <= tolerance &&
          std::fabs(o.y - n.y) <= tolerance) {
        return true;
      }
    }
    return false;
  };
  for (const Entry& entry : entries) {
    const WrittenNumbers& n = holes[place_of(entry.at)];
    const Cell cell = grid.CellOf(n.x, n.y);
    const int near_x = grid.Near(n.x, cell.x), near_y = grid.Near(n.y, cell.y);
    bool found = smaller_in(cell, n);
    if (!found && near_x != 0) found = smaller_in({cell.x + near_x, cell.y}, n);
    if (!found && near_y != 0) found = smaller_in({cell.x, cell.y + near_y}, n);
    if (!found && near_x != 0 && near_y != 0) {
      found = smaller_in({cell.x + near_x, cell.y + near_y}, n);
    }
    concentric[entry.at] = found;
  }
  return concentric;
}

}  // namespace

std::vector<bool> ConcentricWithASmaller(const GrowingList<WrittenNumbers>& holes,
                                         const std::vector<std::uint32_t>& kept, double tolerance) {
  return Concentric(
      holes, kept.size(), [&](std::uint32_t at) { return kept[at]; }, tolerance);
}

std::vector<bool> ConcentricWithASmaller(const GrowingList<WrittenNumbers>& holes,
                                         double tolerance) {
  return Concentric(
      holes, holes.size(), [](std::uint32_t at) { return at; }, tolerance);
}

}  // namespace velunor
