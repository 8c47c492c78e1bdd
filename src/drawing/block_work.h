#ifndef VELUNOR_DRAWING_BLOCK_WORK_H_
#define VELUNOR_DRAWING_BLOCK_WORK_H_

#include <cstdint>
#include <vector>

#include "drawing/block_table.h"
#include "drawing/omissions.h"
#include "entity/reference_copies.h"

namespace velunor {

// What one placement of each block of a table does, through every level of nesting, so that the
// world scan neither walks a block that places no circle nor starts writing what it cannot finish.
class BlockWork {
 public:
  explicit BlockWork(const BlockTable& blocks);

  // Whether the block, or a block that it places at any depth, holds a circle (in an outline's
  // table, or anything drawn): whether it is worth walking. Exact.
  bool PlacesCircles(BlockId block) const { return places_circles_[block.index]; }
  // For a block that places circles: the circles placed and references visited by one placement
  // of it (its own reference not included). For one that places none: what its references leave
  // out. Both are exact where no reference leads back into a block being placed; where one does,
  // it is counted once, where the walk that found it closed the cycle.
  std::uint64_t Steps(BlockId block) const { return counts_[block.index].steps; }
  OmissionCounts LeftOut(BlockId block) const {
    const std::uint32_t at = counts_[block.index].left_out;
    return at == 0 ? OmissionCounts() : left_out_[at - 1];
  }
  // The circles that one placement of the block places, through every level of nesting, counted
  // as the steps are.
  std::uint64_t Circles(BlockId block) const { return counts_[block.index].circles; }

 private:
  // What the block's own entities give; a block that places circles counts only its steps, and
  // one that places none only what it leaves out (the references inside it are visited once).
  struct Counts {
    std::uint64_t steps = 0;
    std::uint64_t circles = 0;
    std::uint32_t left_out = 0;  // 1 + its place in left_out_; 0: it leaves out nothing
  };
  class Search;

  // What the block leaves out, made where it first leaves out something: most blocks leave out
  // nothing, and a block takes little memory.
  OmissionCounts& LeftOutOf(BlockId block);

  std::vector<Counts> counts_;
  std::vector<OmissionCounts> left_out_;
  std::vector<bool> places_circles_;
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_BLOCK_WORK_H_
