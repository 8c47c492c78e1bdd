#ifndef VELUNOR_DRAWING_LAYER_STATES_H_
#define VELUNOR_DRAWING_LAYER_STATES_H_

#include <string>
#include <string_view>
#include <unordered_map>

#include "drawing/drawing_reader.h"
#include "text/drawing_text.h"

namespace velunor {

// The layers of a drawing's LAYER table that do not show: off (a negative colour, group 62) or
// frozen (flag 1 of group 70). Names are compared as block names are, decoded and without the case
// of ASCII letters.
class LayerStates {
 public:
  // With the TABLES section's "2" pair current, reads the section up to its ENDSEC. False when the
  // drawing ended first.
  bool ReadTables(DrawingReader& drawing, DrawingTextDecoder& decoder);

  // Whether every layer shows.
  bool empty() const { return hidden_.empty(); }
  // Whether the layer (decoded) is off or frozen; frozen.
  bool Hidden(std::string_view layer) const;
  bool Frozen(std::string_view layer) const;

 private:
  std::unordered_map<std::string, bool> hidden_;  // name key: frozen (else off)
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_LAYER_STATES_H_
