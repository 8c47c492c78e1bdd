/*
 * Gathers the layers that are off or frozen as the TABLES section is read, then answers lookups by
 * name. ReadTables puts their keys in one shared string and an entry for each in a list, sorted by
 * hash at the end. Find searches that order, so lookups come after the read.
 */
#include "drawing/layer_states.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "text/entity_names.h"

namespace velunor {
namespace {

// An integer group's value; 0 where it holds none.
int IntegerOf(std::string_view text) {
  text = WithoutBlanks(text);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number that fits an int: "-7" gives -7, but "7x", "+7" or an overflow
  // gives 0.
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
    // Ends on the code 0 pair after the record and leaves it current, so the outer loop still sees
    // a LAYER that follows directly.
    while ((more = drawing.Next()) && drawing.code() != 0) {
      if (drawing.code() == 2) name = decoder.Decode(drawing.value());
      if (drawing.code() == 62) colour = IntegerOf(drawing.value());
      if (drawing.code() == 70) flags = IntegerOf(drawing.value());
    }
    const bool frozen = (flags & 1) != 0;
    if (frozen || colour < 0) {
      const std::string key = NameKey(name);
      // Built before the key is appended, while the size of keys_ is still the key's start.
      Entry entry{std::hash<std::string_view>{}(key), keys_.size(), key.size(), frozen};
      hidden_.push_back(entry);
      keys_ += key;
    }
  }
  // Stable, so entries of equal hash stay in table order, on which Find's choice of the last match
  // rests.
  std::stable_sort(hidden_.begin(), hidden_.end(),
                   [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
  return more && drawing.At("ENDSEC");
}

const LayerStates::Entry* LayerStates::Find(std::string_view layer) const {
  if (hidden_.empty()) return nullptr;
  const std::string key = NameKey(layer);
  // Clang's ranges do not take libstdc++'s subranges yet: the algorithms of iterators.
  struct ByHash {
    bool operator()(const Entry& entry, std::uint64_t hash) const { return entry.hash < hash; }
    bool operator()(std::uint64_t hash, const Entry& entry) const { return hash < entry.hash; }
  };
  const auto [first, last] = std::equal_range(hidden_.begin(), hidden_.end(),
                                              std::hash<std::string_view>{}(key), ByHash());
  const Entry* found = nullptr;
  // Different names can share a hash, so the keys decide.
  for (auto at = first; at != last; ++at) {
    if (KeyOf(*at) == key) found = &*at;  // the last definition counts
  }
  return found;
}

bool LayerStates::Hidden(std::string_view layer) const { return Find(layer) != nullptr; }

bool LayerStates::Frozen(std::string_view layer) const {
  const Entry* found = Find(layer);
  return found != nullptr && found->frozen;
}

}  // namespace velunor
