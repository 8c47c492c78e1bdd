#include "holes/repeated_holes.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace velunor {
namespace {

using CellKey = std::array<std::int64_t, 4>;

// Cells are four tolerances wide: a number within the tolerance of another lies in its cell or,
// for the numbers in the outer quarters of a cell, in the cell beside; and a cell holds at most
// 4^4 kept holes, each more than the tolerance from the others in one of the four numbers.
constexpr double kCellWidth = 4;

// The cell of a number, and whether a number within the tolerance may lie in the cell below or
// above (a margin above the rounding of the division taken in). Far out, where doubles stand
// further apart than the tolerance, numbers within it are equal: the cell is the number's own
// bits, with no cell beside.
struct Cell {
  std::int64_t key;
  bool below = false;
  bool above = false;
};
Cell CellOf(double value, double tolerance) {
  if (tolerance > 0) {
    // Round numbers, which drawings are full of, lie in the middle of a cell, far from its sides.
    const double at = value / (kCellWidth * tolerance) + 0.5;
    const double whole = std::floor(at);
    if (std::fabs(whole) < 0x1p52) {
      const double part = at - whole;
      const double margin = std::fabs(at) * 0x1p-50 + 1e-9;
      return {static_cast<std::int64_t>(whole),
              part<1 / kCellWidth + margin, part> 1 - 1 / kCellWidth - margin};
    }
  }
  return {std::bit_cast<std::int64_t>(value == 0 ? 0.0 : value)};
}

std::uint64_t HashOf(const CellKey& key) {
  std::uint64_t hash = 0;
  for (const std::int64_t part : key) {
    // Each part mixed in through a full avalanche (MurmurHash3's finaliser), so that cells next to
    // each other land far apart in the table.
    hash = (hash ^ static_cast<std::uint64_t>(part)) * 0x9E3779B97F4A7C15u;
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDu;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53u;
    hash ^= hash >> 33;
  }
  return hash;
}

bool Within(const WrittenNumbers& a, const WrittenNumbers& b, double tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
         std::fabs(a.z - b.z) <= tolerance && std::fabs(a.d - b.d) <= tolerance;
}

}  // namespace

// The kept holes by cell: open addressing, a slot holding a hole's place and part of its cell's
// hash (a slot of another cell that shares it only costs a comparison).
class RepeatFinder::Kept {
 public:
  explicit Kept(std::size_t holes) {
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

RepeatFinder::RepeatFinder(const GrowingList<WrittenNumbers>& holes, double tolerance)
    : holes_(holes), tolerance_(tolerance), kept_(std::make_unique<Kept>(holes.size())) {}

RepeatFinder::~RepeatFinder() = default;

bool RepeatFinder::Repeats(std::uint32_t i) {
  const WrittenNumbers& hole = holes_[i];
  const Cell cells[4] = {CellOf(hole.x, tolerance_), CellOf(hole.y, tolerance_),
                         CellOf(hole.z, tolerance_), CellOf(hole.d, tolerance_)};
  const auto near = [&](std::uint32_t other) { return Within(hole, holes_[other], tolerance_); };
  // Each cell a hole within the tolerance may lie in: number by number, its own, and the one
  // below or above where the number is near that side.
  std::int64_t options[4][3];
  int counts[4];
  for (int n = 0; n < 4; ++n) {
    counts[n] = 0;
    options[n][counts[n]++] = cells[n].key;
    if (cells[n].below) options[n][counts[n]++] = cells[n].key - 1;
    if (cells[n].above) options[n][counts[n]++] = cells[n].key + 1;
  }
  for (int a = 0; a < counts[0]; ++a) {
    for (int b = 0; b < counts[1]; ++b) {
      for (int c = 0; c < counts[2]; ++c) {
        for (int e = 0; e < counts[3]; ++e) {
          const CellKey key = {options[0][a], options[1][b], options[2][c], options[3][e]};
          if (kept_->Any(HashOf(key), near)) return true;
        }
      }
    }
  }
  kept_->Add(HashOf({cells[0].key, cells[1].key, cells[2].key, cells[3].key}), i);
  return false;
}

std::vector<bool> FindRepeats(const GrowingList<WrittenNumbers>& holes, double tolerance) {
  std::vector<bool> repeated(holes.size());
  RepeatFinder finder(holes, tolerance);
  for (std::uint32_t i = 0; i < holes.size(); ++i) repeated[i] = finder.Repeats(i);
  return repeated;
}

}  // namespace velunor
