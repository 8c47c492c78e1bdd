#include "scan/circle_extraction.h"

#include "csv/csv_writer.h"
#include "entity/entity_reader.h"
#include "reader/group_code.h"
#include "reader/value_keyword.h"

namespace velunor {
namespace {

// Reads pairs up to and including the one that starts the entities, the EOF marker, or the
// last pair of the text. True when it was the entities' pair.
bool SkipToEntities(DxfTextReader& reader, GroupPair& pair) {
  for (;;) {
    ReadGroupPair(reader, pair);
    const std::int32_t code = GroupCodeOf(pair.code);
    const bool entities = code == 2 && ValueHasKeyword(pair.value, "ENTITIES");
    const bool end_marker = code == 0 && ValueHasKeyword(pair.value, "EOF");
    if (reader.AtEnd() || entities || end_marker) return entities;
  }
}

}  // namespace

bool ScanCircles(DxfTextReader& reader, const std::function<void(GroupPair&)>& read_circle) {
  GroupPair pair;
  const bool found_entities = SkipToEntities(reader, pair);
  bool read_next = true;
  const auto is_code_zero = [](const GroupPair& p) { return IsGroupCodeZero(p.code); };
  while (!reader.AtEnd()) {
    // Pairs of other codes are read past; after a circle, the pair that ended it is the next
    // one to look at.
    if (read_next && !reader.ReadPairsUntilCodeZero(pair)) break;
    if (!read_next && !is_code_zero(pair)) {
      read_next = true;
      continue;
    }
    read_next = true;
    const bool last = ValueHasKeyword(pair.value, "EOF");
    if (ValueHasKeyword(pair.value, "CIRCLE")) {
      read_circle(pair);
      read_next = false;
    }
    if (last) break;
  }
  return found_entities;
}

FlatCircles WriteCirclesAsCsv(DxfTextReader& reader, ByteSink& sink, char separator,
                              std::string_view header) {
  CsvWriter csv(sink, separator, header);
  csv.WriteHeader();
  std::uint64_t written = 0;
  const bool found_entities = ScanCircles(reader, [&](GroupPair& pair) {
    CircleEntity circle;
    ReadCircle(reader, pair, circle);
    if (circle.radius != 0) {
      csv.WriteCircle({circle.centre.x, circle.centre.y, circle.centre.z, circle.radius});
      ++written;
    }
  });
  return {written, found_entities};
}

}  // namespace velunor
