/*
 * Carries layer, handle path and frozen state from each reference's frame into the frames nested
 * in it, so a scan needs only the innermost.
 */
#include "drawing/placed_layers.h"

namespace velunor {

void PlacedLayers::EnterWorld(PlacedFrame& frame, std::string_view layer, std::string_view handle) {
  const std::string decoded = decoder_->Decode(layer);
  frame.texts = texts_.EnterWorld(decoded, decoder_->Decode(handle));
  frame.hides_all = layers_ != nullptr && layers_->Frozen(decoded);
}

void PlacedLayers::Enter(PlacedFrame& inner, const PlacedFrame& outer, const ItemText& text) {
  inner.texts =
      texts_.Enter(outer.texts, decoder_->Decode(text.layer), decoder_->Decode(text.handle));
  // The reference is itself an entity of the outer block, so its layer resolves against `outer`.
  inner.hides_all =
      outer.hides_all || (layers_ != nullptr && layers_->Frozen(LayerIn(text.layer, &outer)));
}

std::string_view PlacedLayers::LayerIn(std::string_view layer, const PlacedFrame* frame) {
  if (frame != nullptr && TakesReferenceLayer(layer)) return texts_.Layer(frame->texts);
  // The returned view points into this member, so the next call reaching here overwrites it.
  own_layer_ = decoder_->Decode(layer);
  return own_layer_;
}

}  // namespace velunor
