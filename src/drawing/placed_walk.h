#ifndef VELUNOR_DRAWING_PLACED_WALK_H_
#define VELUNOR_DRAWING_PLACED_WALK_H_

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "drawing/block_table.h"
#include "drawing/placed_layers.h"
#include "drawing/reference_walk.h"

namespace velunor {

// The one walk through a block reference that every scan placing blocks takes: each copy of an
// array reference to `block` (rows outer, columns inner), and what the block holds in turn, depth
// first with a stack of its own, under the rules of `walk` (which references are followed, cycles,
// the step limit: where the count of what the reference places passes it, nothing of it is
// placed). Each entity that is not a reference is given to `visitor.Place(item, frame, text)`, in
// file order, with the frame of the copy that places it; the walk stops early where
// `visitor.Done()`. With `layers`, each frame carries the layer and handle of its reference
// (`layer` and `handle`, as written, for the reference standing in the world) and whether a frozen
// one hides all it places.
template <typename Visitor>
class PlacedWalk {
 public:
  PlacedWalk(ReferenceWalk& walk, const BlockTable& blocks, PlacedLayers* layers, Visitor& visitor)
      : walk_(walk), blocks_(blocks), layers_(layers), visitor_(visitor) {}

  void Place(const ArrayReference& placement, BlockId block, std::string_view layer = {},
             std::string_view handle = {}) {
    std::uint64_t copies = 0;
    if (!walk_.Follow(placement, block, copies)) return;
    walk_.CheckRoom(block, copies);
    for (std::uint64_t copy = 0; copy < copies && !visitor_.Done(); ++copy) {
      walk_.Step();
      stack_.push_back({block,
                        blocks_.First(block),
                        0,
                        0,
                        walk_.CopyPlacement(placement, block, copy, nullptr),
                        {}});
      if (layers_ != nullptr) layers_->EnterWorld(stack_.back(), layer, handle);
      walk_.Enter(block);
      PlaceFrames();
    }
  }

 private:
  void PlaceFrames() {
    while (!stack_.empty()) {
      PlacedFrame& frame = stack_.back();
      if (frame.at == blocks_.End(frame.block) || visitor_.Done()) {
        walk_.Leave(frame.block);
        stack_.pop_back();
        continue;
      }
      const std::size_t next = blocks_.Next(frame.at, item_, &text_);
      const auto* insert = std::get_if<BlockInsert>(&item_);
      std::uint64_t copies = 0;
      if (insert == nullptr) {
        visitor_.Place(item_, frame, text_);
      } else if (frame.copy > 0 || walk_.Follow(insert->placement, insert->block, copies)) {
        if (frame.copy == 0) frame.copies = copies;
        if (frame.copy < frame.copies) {
          EnterCopy(frame, *insert);  // `frame` is not used after this
          continue;
        }
      }
      frame.copy = 0;
      frame.at = next;
    }
  }

  void EnterCopy(PlacedFrame& frame, const BlockInsert& insert) {
    walk_.Step();
    const Placement placement =
        walk_.CopyPlacement(insert.placement, insert.block, frame.copy++, &frame.placement);
    walk_.Enter(insert.block);
    PlacedFrame inner{insert.block, blocks_.First(insert.block), 0, 0, placement, {}};
    if (layers_ != nullptr) layers_->Enter(inner, frame, text_);
    stack_.push_back(inner);
  }

  ReferenceWalk& walk_;
  const BlockTable& blocks_;
  PlacedLayers* layers_;
  Visitor& visitor_;
  std::vector<PlacedFrame> stack_;
  BlockItem item_;
  ItemText text_;
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_PLACED_WALK_H_
