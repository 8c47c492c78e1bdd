#include "holes/concentric_holes.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace velunor {
namespace {

constexpr std::size_t kMostLooks = 256;

struct Cell {
  std::int64_t x, y;
  bool operator==(const Cell&) const = default;
};
struct CellHash {
  std::size_t operator()(const Cell& c) const {
    return static_cast<std::size_t>(static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15u ^
                                    static_cast<std::uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Fu);
  }
};

// The cell of a coordinate; with no tolerance, the coordinate itself (bit for bit).
std::int64_t CellOf(double value, double width) {
  if (width == 0) {
    std::int64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    __builtin_memcpy(&bits, &value, sizeof bits);
    return value == 0 ? 0 : bits;
  }
  const double cell = std::floor(value / width);
  return std::fabs(cell) < 9e18 ? static_cast<std::int64_t>(cell) : 0;
}

}  // namespace

std::vector<bool> ConcentricWithASmaller(const GrowingList<WrittenNumbers>& holes,
                                         const std::vector<std::uint32_t>& kept,
                                         const std::vector<bool>& marks, double tolerance) {
  const double width = 2 * tolerance;
  std::unordered_map<Cell, std::vector<std::uint32_t>, CellHash> cells;
  for (std::uint32_t at = 0; at < kept.size(); ++at) {
    if (marks[at]) continue;
    const WrittenNumbers& n = holes[kept[at]];
    cells[{CellOf(n.x, width), CellOf(n.y, width)}].push_back(at);
  }
  // Each cell's holes by ascending diameter: a hole looks only at the smaller ones.
  for (auto& [cell, members] : cells) {
    std::ranges::sort(members, {}, [&](std::uint32_t at) { return holes[kept[at]].d; });
  }
  std::vector<bool> concentric(kept.size(), false);
  const int reach = width == 0 ? 0 : 1;
  for (std::uint32_t at = 0; at < kept.size(); ++at) {
    if (marks[at]) continue;
    const WrittenNumbers& n = holes[kept[at]];
    const Cell own{CellOf(n.x, width), CellOf(n.y, width)};
    for (int dx = -reach; dx <= reach && !concentric[at]; ++dx) {
      for (int dy = -reach; dy <= reach && !concentric[at]; ++dy) {
        const auto found = cells.find({own.x + dx, own.y + dy});
        if (found == cells.end()) continue;
        // At most kMostLooks smaller holes of a cell are looked at: a hostile drawing of
        // millions of rings in one cell takes no longer than one of a few.
        std::size_t looks = 0;
        for (const std::uint32_t other : found->second) {
          const WrittenNumbers& o = holes[kept[other]];
          if (!(o.d < n.d - tolerance) || ++looks > kMostLooks) break;
          if (std::fabs(o.x - n.x) <= tolerance && std::fabs(o.y - n.y) <= tolerance) {
            concentric[at] = true;
            break;
          }
        }
      }
    }
  }
  return concentric;
}

}  // namespace velunor
