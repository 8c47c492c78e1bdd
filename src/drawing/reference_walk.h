#ifndef VELUNOR_DRAWING_REFERENCE_WALK_H_
#define VELUNOR_DRAWING_REFERENCE_WALK_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "drawing/block_table.h"
#include "drawing/block_work.h"
#include "drawing/omissions.h"
#include "drawing/placement.h"
#include "text/message.h"

namespace velunor {

// The most steps that one drawing may take: circles placed and block references visited (each
// copy of an array reference once). A reference with more copies than that is refused at once.
inline constexpr std::uint64_t kMostPlacements = 100'000'000;

// A drawing whose references would place more circles and references than the limit.
class TooManyPlacements : public MessageError {
 public:
  // `message`: a text with one %s for the limit.
  TooManyPlacements(const char* message, std::uint64_t limit)
      : MessageError(Message(message, limit)) {}
};

// The rules of a walk through block references, for the scan that places what they hold: the
// steps toward the limit, which references are followed (and what those that are not leave out),
// the check of a reference's steps before anything of it is placed, the blocks on the way down,
// and where each copy of an array goes.
class ReferenceWalk {
 public:
  // `omitted` counts what the walk leaves out.
  ReferenceWalk(const BlockTable& blocks, std::uint64_t most_steps, OmissionCounts& omitted)
      : blocks_(blocks), most_steps_(most_steps), omitted_(omitted) {}
  // A walk of its own for a part of the entities, on another thread, once `whole` has read the
  // blocks: its steps start at `steps`, and `omitted` counts what it leaves out.
  ReferenceWalk(const ReferenceWalk& whole, OmissionCounts& omitted, std::uint64_t steps)
      : blocks_(whole.blocks_),
        most_steps_(whole.most_steps_),
        omitted_(omitted),
        steps_(steps),
        work_(whole.work_),
        on_path_(whole.on_path_.size(), false) {}

  // Once the table is whole: what each block places is worked out.
  void BlocksRead();

  // Counts one circle placed or one reference visited toward the limit.
  void Step() {
    if (++steps_ > most_steps_) ThrowTooManySteps();
  }
  // Counts one entity left out, a step toward the limit.
  void LeaveOut(HoleFate kind) {
    Step();
    omitted_.Count(kind);
  }
  std::uint64_t steps() const { return steps_; }
  // The steps taken elsewhere (by the parts of the entities) count here too.
  void SetSteps(std::uint64_t steps) { steps_ = steps; }
  std::uint64_t most_steps() const { return most_steps_; }

  // Whether to follow a reference to `block`, with its number of copies in `copies`. One that is
  // not followed is a step, and is counted: a block not defined, one whose base point is beyond the
  // range, one being placed (a cycle); or, for a block that places no circle, what its references
  // leave out, multiplied. Throws TooManyPlacements for more copies than the limit.
  bool Follow(const ArrayReference& placement, BlockId block, std::uint64_t& copies);
  // Throws TooManyPlacements, before anything of it is placed, where `copies` of `block` from the
  // world would pass the limit.
  void CheckRoom(BlockId block, std::uint64_t copies) const;

  // The blocks being placed, from the world down: a reference back into one is a cycle.
  void Enter(BlockId block) { on_path_[block.index] = true; }
  void Leave(BlockId block) { on_path_[block.index] = false; }

  // Where copy `copy` of an array reference to `block` places it, inside `parent` (nullptr: in the
  // world). Rows outer, columns inner.
  Placement CopyPlacement(const ArrayReference& placement, BlockId block, std::uint64_t copy,
                          const Placement* parent) const;

  // The circles that the copies of a reference to `block` would place, through every level; 0 for
  // a reference that is not followed. Takes no step.
  std::uint64_t CirclesPlaced(const ArrayReference& placement, BlockId block) const;
  // The circles that one placement of `block` places, through every level; 0 for a block that is
  // not followed.
  std::uint64_t CirclesOf(BlockId block) const;

  // The circles that the graphics showing `block` hold, counted as left out.
  void CountGraphics(BlockId block);

  // What the blocks that were not walked leave out, for the end of the scan.
  const OmissionCounts& unwalked() const { return unwalked_; }

 private:
  [[noreturn]] void ThrowTooManySteps() const;

  const BlockTable& blocks_;
  const std::uint64_t most_steps_;
  OmissionCounts& omitted_;
  std::uint64_t steps_ = 0;
  std::shared_ptr<const BlockWork> work_;  // once the blocks are read; shared with the parts
  std::vector<bool> on_path_;  // blocks being placed, from the world down to the current one
  OmissionCounts unwalked_;    // inside the blocks that place no circle
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_REFERENCE_WALK_H_
