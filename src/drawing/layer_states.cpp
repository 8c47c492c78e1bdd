/*
 * Gathers the layers that are off or frozen from the TABLES section and answers lookups on them by
 * name. ReadTables has to run first; until then, and for names it did not meet, a layer counts as
 * showing. Layers that show are not stored.
 */
#include "drawing/layer_states.h"

#include <charconv>

#include "text/entity_names.h"

namespace velunor {
namespace {

// An integer group's value; 0 where it holds none.
int IntegerOf(std::string_view text) {
  text = WithoutBlanks(text);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters or overflow give 0, so 12x reads as 0.
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

bool LayerStates::ReadTables(DrawingReader& drawing, DrawingTextDecoder& decoder) {
  bool more = drawing.Next();
  while (more && !drawing.At("ENDSEC") && !drawing.At("EOF")) {
    if (!drawing.At("LAYER")) {
      more = drawing.Next();
      continue;
    }
    std::string name;
    int colour = 0, flags = 0;
    // Stops on the next code 0 pair, perhaps another LAYER, which the outer loop then tests
    // without advancing.
    while ((more = drawing.Next()) && drawing.code() != 0) {
      if (drawing.code() == 2) name = decoder.Decode(drawing.value());
      if (drawing.code() == 62) colour = IntegerOf(drawing.value());
      if (drawing.code() == 70) flags = IntegerOf(drawing.value());
    }
    const bool frozen = (flags & 1) != 0;
    if (frozen || colour < 0) hidden_[NameKey(name)] = frozen;
  }
  return more && drawing.At("ENDSEC");
}

bool LayerStates::Hidden(std::string_view layer) const {
  return !hidden_.empty() && hidden_.contains(NameKey(layer));
}

bool LayerStates::Frozen(std::string_view layer) const {
  if (hidden_.empty()) return false;
  const auto found = hidden_.find(NameKey(layer));
  return found != hidden_.end() && found->second;
}

}  // namespace velunor
