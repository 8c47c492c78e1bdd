/*
 * Appends the handles and layers of nested references to two strings and returns positions in
 * them, so entering a level cuts both back to what its outer level used.
 */
#include "drawing/reference_texts.h"

#include "text/entity_names.h"

namespace velunor {

bool TakesReferenceLayer(std::string_view layer) { return WithoutBlanks(layer) == "0"; }

ReferenceTexts::Level ReferenceTexts::EnterWorld(std::string_view layer, std::string_view handle) {
  handles_.assign(handle);
  layers_.assign(layer);
  return {handles_.size(), 0, layers_.size(), layers_.size()};
}

ReferenceTexts::Level ReferenceTexts::Enter(const Level& outer, std::string_view layer,
                                            std::string_view handle) {
  handles_.resize(outer.handles_end);
  handles_ += '/';
  handles_ += handle;
  layers_.resize(outer.layers_end);
  if (TakesReferenceLayer(layer)) {
    // Nothing is appended: under a reference on layer "A", this level also names the range 0 to 1.
    return {handles_.size(), outer.layer_begin, outer.layer_end, outer.layers_end};
  }
  layers_ += layer;
  return {handles_.size(), outer.layers_end, layers_.size(), layers_.size()};
}

}  // namespace velunor
