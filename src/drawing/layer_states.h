#ifndef VELUNOR_DRAWING_LAYER_STATES_H_
#define VELUNOR_DRAWING_LAYER_STATES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  // A layer that does not show, its name key in keys_; sorted by hash, then in table order.
  struct Entry {
    std::uint64_t hash;
    std::uint64_t key_start : 42;  // a key is a line of the drawing: at most 1 MiB
    std::uint64_t key_length : 21;
    std::uint64_t frozen : 1;  // else off
  };
  // The entry of the layer's last definition in the table, or nullptr where it shows.
  const Entry* Find(std::string_view layer) const;
  std::string_view KeyOf(const Entry& entry) const {
    return std::string_view(keys_).substr(entry.key_start, entry.key_length);
  }

  // Compactly, for a table may define millions: the keys one after the other, and 16 bytes a
  // layer that does not show.
  std::vector<Entry> hidden_;
  std::string keys_;
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_LAYER_STATES_H_
