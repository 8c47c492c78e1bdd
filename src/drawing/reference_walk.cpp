/*
 * Decides whether the scan goes down into the block of a reference, and holds the steps under the
 * limit. BlocksRead must come first: it works out the totals that Follow, CheckRoom and the circle
 * counts read instead of walking the blocks. Follow also reads the flags set by Enter and Leave,
 * which stop a cycle.
 */
#include "drawing/reference_walk.h"

#include <algorithm>

namespace velunor {
namespace {

constexpr const char* kTooManySteps =
    Translatable("the drawing places more than %s circles and block references");

}  // namespace

void ReferenceWalk::BlocksRead() {
  work_ = std::make_shared<const BlockWork>(blocks_);
  on_path_.assign(blocks_.size(), false);
}

void ReferenceWalk::ThrowTooManySteps() const {
  throw TooManyPlacements(kTooManySteps, most_steps_);
}

bool ReferenceWalk::Follow(const ArrayReference& placement, BlockId block, std::uint64_t& copies) {
  // The missing block is tested first, so its index never reaches on_path_.
  const std::optional<HoleFate> not_followed =
      block == kMissingBlock                ? HoleFate::kMissingBlock
      : blocks_.BasePointBeyondRange(block) ? HoleFate::kBeyondRange
      : on_path_[block.index]               ? std::optional(HoleFate::kCycle)
                                            : std::nullopt;
  if (not_followed) {
    LeaveOut(*not_followed);
    return false;
  }
  if (work_->PlacesCircles(block)) {
    // More copies than any drawing may place are refused at once, before the count could grow.
    copies = CopyCount(placement);
    if (copies > most_steps_) {
      throw TooManyPlacements(Translatable("the drawing places more than %s block copies"),
                              most_steps_);
    }
    return true;
  }
  Step();  // the references inside are not visited: what they leave out is multiplied
  unwalked_.Add(work_->LeftOut(block), CopyCount(placement));
  return false;
}

void ReferenceWalk::CheckRoom(BlockId block, std::uint64_t copies) const {
  // Each copy costs its block's steps plus one for the visit itself: 10 copies of a block of 4
  // steps take 50. Saturation keeps a huge product from wrapping round to a small one that would
  // pass.
  const std::uint64_t steps = SaturatingMultiply(copies, SaturatingAdd(work_->Steps(block), 1));
  // The min keeps the unsigned subtraction from wrapping when steps_ is already past the limit;
  // the room is then 0.
  if (steps > most_steps_ - std::min(steps_, most_steps_)) ThrowTooManySteps();
}

Placement ReferenceWalk::CopyPlacement(const ArrayReference& placement, BlockId block,
                                       std::uint64_t copy, const Placement* parent) const {
  // Without column spacing the copies are numbered by row alone. Otherwise, with 3 columns, copy 7
  // stands in column 1 of row 2, both counted from 0.
  const std::uint64_t columns =
      placement.column_spacing == 0 ? 1 : static_cast<std::uint64_t>(placement.columns);
  const double column = static_cast<double>(copy % columns);
  const double row = static_cast<double>(copy / columns);
  const Placement own = PlacementOf(placement.reference, blocks_.BasePoint(block),
                                    column * placement.column_spacing, row * placement.row_spacing);
  return parent == nullptr ? own : Compose(*parent, own);
}

std::uint64_t ReferenceWalk::CirclesPlaced(const ArrayReference& placement, BlockId block) const {
  return SaturatingMultiply(CopyCount(placement), CirclesOf(block));
}

std::uint64_t ReferenceWalk::CirclesOf(BlockId block) const {
  if (block == kMissingBlock || blocks_.BasePointBeyondRange(block)) return 0;
  return work_->Circles(block);
}

void ReferenceWalk::CountGraphics(BlockId block) {
  if (block == kMissingBlock || blocks_.BasePointBeyondRange(block)) return;
  std::uint64_t& in_graphics = omitted_[HoleFate::kInGraphics];
  in_graphics = SaturatingAdd(in_graphics, work_->Circles(block));
}

}  // namespace velunor
