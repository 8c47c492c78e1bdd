#include "drawing/block_work.h"

#include <cmath>

namespace velunor {
// A depth-first search over the references between blocks, with a stack of its own, that finds
// the strongly connected components (Tarjan): a block places circles when a block of its own
// component holds one, or a component that its component places.
class BlockWork::Search {
 public:
  Search(const BlockTable& blocks, BlockWork& work)
      : blocks_(blocks),
        work_(work),
        order_(blocks.size(), 0),
        lowest_(blocks.size(), 0),
        on_component_stack_(blocks.size(), false) {}

  void Run() {
    for (std::uint32_t b = 0; b < blocks_.size(); ++b) {
      if (order_[b] == 0) Visit({b});
    }
  }

 private:
  struct Frame {
    BlockId block;
    std::size_t at;  // the next entity to look at
  };

  void Enter(BlockId block) {
    order_[block.index] = lowest_[block.index] = ++visited_;
    component_.push_back(block.index);
    on_component_stack_[block.index] = true;
    path_.push_back({block, blocks_.First(block)});
  }

  void Visit(BlockId start) {
    Enter(start);
    BlockItem item;
    while (!path_.empty()) {
      Frame& frame = path_.back();
      if (frame.at == blocks_.End(frame.block)) {
        Leave(frame.block);
        continue;
      }
      const std::size_t item_at = frame.at;
      frame.at = blocks_.Next(item_at, item);
      const BlockId placed = BlockOf(item);
      if (placed != kMissingBlock && order_[placed.index] == 0 &&
          !blocks_.BasePointBeyondRange(placed)) {
        frame.at = item_at;  // looked at again once the block it places is known
        Enter(placed);
        continue;
      }
      Counts& counts = work_.counts_[frame.block.index];
      counts.steps = SaturatingAdd(counts.steps, 1);
      std::visit([&](const auto& entity) { Count(frame.block, counts, entity); }, item);
    }
  }

  // Adds what one entity of `block` does to its counts, beyond the step that each entity is: a
  // reference that is followed adds every step of each of its copies.
  void Count(BlockId block, Counts& counts, const CircleEntity&) {
    work_.places_circles_[block.index] = true;
    counts.circles = SaturatingAdd(counts.circles, 1);
  }
  // What an outline draws makes its block worth walking, and places no circle.
  void Count(BlockId block, Counts&, const DrawnItem&) {
    work_.places_circles_[block.index] = true;
  }
  void Count(BlockId block, Counts&, const BeyondRangeEntity&) {
    work_.LeftOutOf(block).Count(HoleFate::kBeyondRange);
  }
  void Count(BlockId block, Counts&, const DotWithWidth&) {
    work_.LeftOutOf(block).Count(HoleFate::kWithWidth);
  }
  void Count(BlockId block, Counts&, const BlockGraphics& graphics) {
    if (graphics.block == kMissingBlock || blocks_.BasePointBeyondRange(graphics.block)) return;
    if (LeadsBack(block, graphics.block)) return;
    OmissionCounts& left_out = work_.LeftOutOf(block);
    left_out[HoleFate::kInGraphics] =
        SaturatingAdd(left_out[HoleFate::kInGraphics], work_.Circles(graphics.block));
  }
  void Count(BlockId block, Counts& counts, const BlockInsert& insert) {
    if (insert.block == kMissingBlock) return work_.LeftOutOf(block).Count(HoleFate::kMissingBlock);
    if (blocks_.BasePointBeyondRange(insert.block)) {
      return work_.LeftOutOf(block).Count(HoleFate::kBeyondRange);
    }
    if (LeadsBack(block, insert.block)) return work_.LeftOutOf(block).Count(HoleFate::kCycle);
    const std::uint64_t copies = CopyCount(insert.placement);
    const Counts& placed = work_.counts_[insert.block.index];
    if (work_.places_circles_[insert.block.index]) {
      work_.places_circles_[block.index] = true;
      const std::uint64_t each_copy = SaturatingAdd(placed.steps, 1);
      counts.steps = SaturatingAdd(counts.steps, SaturatingMultiply(copies, each_copy) - 1);
      counts.circles = SaturatingAdd(counts.circles, SaturatingMultiply(copies, placed.circles));
    } else if (placed.left_out != 0) {
      const OmissionCounts inside = work_.LeftOut(insert.block);
      work_.LeftOutOf(block).Add(inside, copies);
    }
  }

  // Whether `child` is a block on the search's path, so that placing it from `block` leads back.
  bool LeadsBack(BlockId block, BlockId child) {
    if (!on_component_stack_[child.index]) return false;
    lowest_[block.index] = std::min(lowest_[block.index], order_[child.index]);
    return true;
  }

  void Leave(BlockId block) {
    path_.pop_back();
    if (!path_.empty()) {
      std::uint32_t& parent_lowest = lowest_[path_.back().block.index];
      parent_lowest = std::min(parent_lowest, lowest_[block.index]);
    }
    if (lowest_[block.index] != order_[block.index]) return;
    // `block` is the root of a component: its members are the blocks above it on the stack.
    std::size_t first = component_.size();
    bool places = false;
    do places |= work_.places_circles_[component_[--first]];
    while (component_[first] != block.index);
    for (std::size_t i = first; i < component_.size(); ++i) {
      work_.places_circles_[component_[i]] = places;
      on_component_stack_[component_[i]] = false;
    }
    component_.resize(first);
  }

  const BlockTable& blocks_;
  BlockWork& work_;
  std::vector<std::uint32_t> order_;   // when each block was first visited, from 1; 0: not yet
  std::vector<std::uint32_t> lowest_;  // the earliest block of the component reached from it
  std::vector<std::uint32_t> component_;
  std::vector<bool> on_component_stack_;
  std::vector<Frame> path_;
  std::uint32_t visited_ = 0;
};

OmissionCounts& BlockWork::LeftOutOf(BlockId block) {
  std::uint32_t& at = counts_[block.index].left_out;
  if (at == 0) {
    left_out_.emplace_back();
    at = static_cast<std::uint32_t>(left_out_.size());
  }
  return left_out_[at - 1];
}

BlockWork::BlockWork(const BlockTable& blocks)
    : counts_(blocks.size()), places_circles_(blocks.size(), false) {
  Search(blocks, *this).Run();
}

}  // namespace velunor
