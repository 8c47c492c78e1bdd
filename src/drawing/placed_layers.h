#ifndef VELUNOR_DRAWING_PLACED_LAYERS_H_
#define VELUNOR_DRAWING_PLACED_LAYERS_H_

#include <string>
#include <string_view>

#include "drawing/block_table.h"
#include "drawing/layer_states.h"
#include "drawing/placement.h"
#include "drawing/reference_texts.h"
#include "text/drawing_text.h"

namespace velunor {

// A copy of a block reference being placed, from the world down: the block, how far its entities
// are placed, where it stands, and the text it passes down.
struct PlacedFrame {
  BlockId block;
  std::size_t at;            // the place of the entity being placed, in the block table
  std::uint64_t copy = 0;    // of the array reference at `at`, the next to place
  std::uint64_t copies = 0;  // of the array reference at `at`, once it is followed
  Placement placement;
  ReferenceTexts::Level texts;  // the layer and the handle path of the reference
  bool hides_all = false;       // the reference, or one that placed it, is on a frozen layer
};

// The layer rules of what references place, for every scan that places them: an entity on layer
// "0" inside a block takes the layer of the reference that placed the block, through every level;
// nothing a reference on a frozen layer places shows, at any level; and an entity shows where its
// layer (after that rule) is neither off nor frozen. Texts are given as written and decoded here.
class PlacedLayers {
 public:
  // Texts are decoded with `decoder` (the drawing's charset), which outlives this.
  explicit PlacedLayers(DrawingTextDecoder& decoder) : decoder_(&decoder) {}
  void DecodeWith(DrawingTextDecoder& decoder) { decoder_ = &decoder; }
  // From now on, layers that are off or frozen in `layers` (which outlives this) do not show;
  // until then, all show.
  void Consult(const LayerStates& layers) { layers_ = &layers; }

  // The text of the copy `frame` of a reference standing in the world, with its layer and handle.
  void EnterWorld(PlacedFrame& frame, std::string_view layer, std::string_view handle);
  // The text of the copy `inner` of a reference inside the block of `outer`.
  void Enter(PlacedFrame& inner, const PlacedFrame& outer, const ItemText& text);

  // The layer, decoded, of an entity on `layer` inside the block of `frame` (none: in the world).
  std::string_view LayerIn(std::string_view layer, const PlacedFrame* frame);
  // Whether an entity on that layer (decoded, after the layer-0 rule) does not show there.
  bool Hidden(std::string_view decoded_layer, const PlacedFrame* frame) const {
    return (frame != nullptr && frame->hides_all) ||
           (layers_ != nullptr && layers_->Hidden(decoded_layer));
  }
  // The handles of the references that placed `frame`, outermost first, "/" between.
  std::string_view Handles(const PlacedFrame& frame) const { return texts_.Handles(frame.texts); }

 private:
  DrawingTextDecoder* decoder_;
  const LayerStates* layers_ = nullptr;
  ReferenceTexts texts_;   // of the references being placed
  std::string own_layer_;  // the decoded layer of the entity last asked for
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_PLACED_LAYERS_H_
