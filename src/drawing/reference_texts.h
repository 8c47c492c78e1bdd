#ifndef VELUNOR_DRAWING_REFERENCE_TEXTS_H_
#define VELUNOR_DRAWING_REFERENCE_TEXTS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace velunor {

// The text that block references pass down to what they place, for one walk from a reference in
// the world down through its blocks: the layer (an entity on layer "0" inside a block takes the
// layer of the reference that placed the block, through every level) and the handle path (the
// handles of the references from the outermost down, "/" between).
//
// The levels share two buffers, each level naming only its own part: a level's handle path is a
// prefix of the path buffer, and a level on layer "0" points at its outer level's layer instead of
// copying it. So memory grows with the depth and the texts of one path, never with the square of
// the depth. Levels are entered depth first: entering a level drops what the levels entered after
// `outer` had added.
class ReferenceTexts {
 public:
  // Where one level's text stands in the buffers.
  struct Level {
    std::size_t handles_end = 0;  // its handle path: the path buffer up to here
    std::size_t layer_begin = 0;  // its layer: the layer buffer from here ...
    std::size_t layer_end = 0;    // ... to here
    std::size_t layers_end = 0;   // the layer buffer as far as this level and its outer ones use it
  };

  // The level of a reference standing in the world, with its layer and handle (decoded text).
  Level EnterWorld(std::string_view layer, std::string_view handle);
  // The level of a reference inside the block of `outer`.
  Level Enter(const Level& outer, std::string_view layer, std::string_view handle);

  std::string_view Layer(const Level& level) const {
    return std::string_view(layers_).substr(level.layer_begin, level.layer_end - level.layer_begin);
  }
  std::string_view Handles(const Level& level) const {
    return std::string_view(handles_).substr(0, level.handles_end);
  }

 private:
  std::string handles_;
  std::string layers_;
};

// Whether an entity on `layer` takes the layer of the reference that placed its block: the DXF
// rule for layer "0" (blanks around it ignored).
bool TakesReferenceLayer(std::string_view layer);

}  // namespace velunor

#endif  // VELUNOR_DRAWING_REFERENCE_TEXTS_H_
