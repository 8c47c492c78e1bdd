#ifndef VELUNOR_DRAWING_BLOCK_WORK_H_
#define VELUNOR_DRAWING_BLOCK_WORK_H_

#include <cstdint>
#include <limits>
#include <vector>

#include "drawing/block_table.h"

namespace velunor {

// Counts that stop at their largest value instead of wrapping around.
inline std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}
inline std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<std::uint64_t>::max()
                                                : product;
}

// The copies of an array reference, without wrapping: columns times rows, where copies that
// would stand at one place are one copy (a spacing of 0 puts all columns, or rows, at one place).
// At most the largest count.
std::uint64_t CopyCount(const ArrayReference& placement);

// What the references inside a block that places no circle leave out, for one placement.
struct ReferencesLeftOut {
  std::uint64_t missing_blocks = 0;
  std::uint64_t cycles = 0;
  std::uint64_t beyond_range = 0;  // entities with a value beyond the double range
  std::uint64_t in_graphics = 0;   // circles in the graphics of dimensions and tables
  std::uint64_t with_width = 0;    // round polylines drawn with a width
};

// Adds `times` the counts of `part` to `total`.
void AddTimes(ReferencesLeftOut& total, const ReferencesLeftOut& part, std::uint64_t times);

// What one placement of each block of a table does, through every level of nesting, so that the
// world scan neither walks a block that places no circle nor starts writing what it cannot finish.
class BlockWork {
 public:
  explicit BlockWork(const BlockTable& blocks);

  // Whether the block, or a block that it places at any depth, holds a circle. Exact.
  bool PlacesCircles(BlockId block) const { return places_circles_[block.index]; }
  // For a block that places circles: the circles placed and references visited by one placement
  // of it (its own reference not included). For one that places none: what its references leave
  // out. Both are exact where no reference leads back into a block being placed; where one does,
  // it is counted once, where the walk that found it closed the cycle.
  std::uint64_t Steps(BlockId block) const { return counts_[block.index].steps; }
  ReferencesLeftOut LeftOut(BlockId block) const { return counts_[block.index].left_out; }
  // The circles that one placement of the block places, through every level of nesting, counted
  // as the steps are.
  std::uint64_t Circles(BlockId block) const { return counts_[block.index].circles; }

 private:
  // What the block's own entities give; a block that places circles counts only its steps, and
  // one that places none only what it leaves out (the references inside it are visited once).
  struct Counts {
    std::uint64_t steps = 0;
    std::uint64_t circles = 0;
    ReferencesLeftOut left_out;
  };
  class Search;

  std::vector<Counts> counts_;
  std::vector<bool> places_circles_;
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_BLOCK_WORK_H_
