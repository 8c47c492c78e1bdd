#include "holes/repeated_holes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "holes/on_threads.h"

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
  // At most two thirds full: a search still looks at few slots (about five where it finds none),
  // and the table takes 8 to 12 bytes a hole.
  explicit Kept(std::size_t holes) {
    std::size_t size = 16;
    while (size < holes + holes / 2) size *= 2;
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

RepeatFinder::RepeatFinder(const GrowingList<WrittenNumbers>& holes, double tolerance,
                           std::size_t most_kept)
    : holes_(holes),
      tolerance_(tolerance),
      kept_(std::make_unique<Kept>(most_kept != 0 ? most_kept : holes.size())) {}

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

namespace {

std::vector<bool> FindRepeatsOnOne(const GrowingList<WrittenNumbers>& holes, double tolerance) {
  std::vector<bool> repeated(holes.size());
  RepeatFinder finder(holes, tolerance);
  for (std::uint32_t i = 0; i < holes.size(); ++i) repeated[i] = finder.Repeats(i);
  return repeated;
}

// The band of a hole's cell in x: bands split the cells in x at `seams` (ascending).
std::size_t BandOf(std::int64_t cell, const std::vector<std::int64_t>& seams) {
  return static_cast<std::size_t>(std::ranges::upper_bound(seams, cell) - seams.begin());
}

// Whether a hole of `cell` lies in `band`, or in a cell beside one of it.
enum class Near : std::uint8_t { kNo, kOwn, kBeside };
Near NearBand(std::int64_t cell, std::size_t band, const std::vector<std::int64_t>& seams) {
  if (BandOf(cell, seams) == band) return Near::kOwn;
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  const bool above = cell < kMost && BandOf(cell + 1, seams) == band;
  const bool below = cell > -kMost && BandOf(cell - 1, seams) == band;
  return above || below ? Near::kBeside : Near::kNo;
}

}  // namespace

std::vector<bool> FindRepeats(const GrowingList<WrittenNumbers>& holes, double tolerance,
                              unsigned threads) {
  constexpr std::size_t kFewest = 1 << 16;  // below, one thread is quicker than the seams
  if (threads < 2 || holes.size() < kFewest) return FindRepeatsOnOne(holes, tolerance);
  const auto cell_of = [&](std::size_t i) { return CellOf(holes[i].x, tolerance).key; };
  // Seams at the quantiles of the cells, from every 64th hole.
  std::vector<std::int64_t> sample;
  for (std::size_t i = 0; i < holes.size(); i += 64) sample.push_back(cell_of(i));
  std::ranges::sort(sample);
  std::vector<std::int64_t> seams;
  for (unsigned band = 1; band < threads; ++band) {
    const std::int64_t seam = sample[sample.size() * band / threads];
    if (seams.empty() || seam > seams.back() + 2) seams.push_back(seam);
  }
  const std::size_t bands = seams.size() + 1;
  // What each band found of its own holes: a byte a hole, which only its band's thread writes.
  // The cells are worked out again rather than kept, which would take eight bytes a hole.
  std::vector<std::uint8_t> found(holes.size());
  // What each band's thread took the holes beside it for: (hole, repeated).
  std::vector<std::vector<std::pair<std::uint32_t, bool>>> beside(bands);
  OnThreads(bands, threads, [&](std::size_t band) {
    std::size_t looked_at = 0;
    for (std::uint32_t i = 0; i < holes.size(); ++i) {
      looked_at += NearBand(cell_of(i), band, seams) != Near::kNo;
    }
    RepeatFinder finder(holes, tolerance, looked_at);
    for (std::uint32_t i = 0; i < holes.size(); ++i) {
      const Near near = NearBand(cell_of(i), band, seams);
      if (near == Near::kOwn) found[i] = finder.Repeats(i);
      if (near == Near::kBeside) beside[band].push_back({i, finder.Repeats(i)});
    }
  });
  std::vector<bool> repeated(found.begin(), found.end());
  found = {};
  for (std::size_t band = 0; band < bands; ++band) {
    for (const auto& [hole, taken_for] : beside[band]) {
      if (repeated[hole] != taken_for) return FindRepeatsOnOne(holes, tolerance);
    }
  }
  return repeated;
}

}  // namespace velunor
