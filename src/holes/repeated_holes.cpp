#include "holes/repeated_holes.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace velunor {
namespace {

using CellKey = std::array<std::int64_t, 4>;

// The cell of a number, and the side of it (-1 or +1) where a number within the tolerance may
// lie in the next cell. Far out, where doubles stand further apart than the tolerance, numbers
// within it are equal: the cell is the number's own bits, and the side never matters.
struct Cell {
  std::int64_t key;
  std::int64_t side;
};
Cell CellOf(double value, double width) {
  if (width > 0) {
    const double at = value / width;
    const double whole = std::floor(at);
    if (std::fabs(whole) < 0x1p62) {
      return {static_cast<std::int64_t>(whole), at - whole < 0.5 ? -1 : 1};
    }
  }
  return {std::bit_cast<std::int64_t>(value == 0 ? 0.0 : value), 0};
}

std::uint64_t HashOf(const CellKey& key) {
  std::uint64_t hash = 0x9E3779B97F4A7C15u;
  for (const std::int64_t part : key) {
    hash ^= static_cast<std::uint64_t>(part) + 0x9E3779B97F4A7C15u + (hash << 6) + (hash >> 2);
    hash *= 0xBF58476D1CE4E5B9u;
    hash ^= hash >> 31;
  }
  return hash;
}

bool Within(const HoleNumbers& a, const HoleNumbers& b, double tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
         std::fabs(a.z - b.z) <= tolerance && std::fabs(a.d - b.d) <= tolerance;
}

// The kept holes by cell: open addressing, a slot holding a hole's place and part of its cell's
// hash (a slot of another cell that shares it only costs a comparison).
class KeptByCell {
 public:
  explicit KeptByCell(std::size_t holes) {
    std::size_t size = 16;
    while (size < 2 * holes) size *= 2;
    slots_.assign(size, {kEmpty, 0});
    mask_ = size - 1;
  }

  template <typename Visit>
  bool Any(std::uint64_t hash, Visit&& visit) const {
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      if (slots_[at].hole == kEmpty) return false;
      if (slots_[at].hash == static_cast<std::uint32_t>(hash) && visit(slots_[at].hole)) {
        return true;
      }
    }
  }
  void Add(std::uint64_t hash, std::uint32_t hole) {
    std::size_t at = hash & mask_;
    while (slots_[at].hole != kEmpty) at = (at + 1) & mask_;
    slots_[at] = {hole, static_cast<std::uint32_t>(hash)};
  }

 private:
  static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
  struct Slot {
    std::uint32_t hole;
    std::uint32_t hash;
  };
  std::vector<Slot> slots_;
  std::size_t mask_;
};

}  // namespace

std::vector<bool> FindRepeats(const std::vector<HoleNumbers>& holes, double tolerance) {
  std::vector<bool> repeated(holes.size());
  KeptByCell kept(holes.size());
  const double width = 2 * tolerance;
  for (std::size_t i = 0; i < holes.size(); ++i) {
    const HoleNumbers& hole = holes[i];
    const Cell cells[4] = {CellOf(hole.x, width), CellOf(hole.y, width), CellOf(hole.z, width),
                           CellOf(hole.d, width)};
    const CellKey own = {cells[0].key, cells[1].key, cells[2].key, cells[3].key};
    const auto near = [&](std::uint32_t other) { return Within(hole, holes[other], tolerance); };
    // Each of the sixteen cells: its own or the one on its near side, number by number.
    for (unsigned sides = 0; sides < 16 && !repeated[i]; ++sides) {
      CellKey key = own;
      bool needed = true;
      for (int n = 0; n < 4; ++n) {
        if ((sides >> n & 1) == 0) continue;
        needed &= cells[n].side != 0;
        key[n] += cells[n].side;
      }
      if (needed) repeated[i] = kept.Any(HashOf(key), near);
    }
    if (!repeated[i]) kept.Add(HashOf(own), static_cast<std::uint32_t>(i));
  }
  return repeated;
}

}  // namespace velunor
