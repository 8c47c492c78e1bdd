#include "scan/circle_extraction.h"

#include "csv/csv_writer.h"
#include "entity/entity_reader.h"
#include "reader/group_code.h"
#include "reader/value_keyword.h"

namespace velunor {
namespace {

// Reads pairs up to and including the one that starts the entities, the EOF marker, or the
// last pair of the text: whether it was the entities' pair, and whether a circle came before.
void SkipToEntities(DxfTextReader& reader, GroupPair& pair, ScanFindings& findings) {
  for (;;) {
    ReadGroupPair(reader, pair);
    const std::int32_t code = GroupCodeOf(pair.code);
    const bool entities = code == 2 && ValueHasKeyword(pair.value, "ENTITIES");
    const bool end_marker = code == 0 && ValueHasKeyword(pair.value, "EOF");
    findings.circles_before |= code == 0 && ValueHasKeyword(pair.value, "CIRCLE");
    findings.found_entities = entities;
    if (reader.AtEnd() || entities || end_marker) return;
  }
}

}  // namespace

ScanFindings ScanCircles(DxfTextReader& reader,
                         const std::function<void(GroupPair&)>& read_circle) {
  GroupPair pair;
  ScanFindings findings;
  SkipToEntities(reader, pair, findings);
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
    } else if (findings.circles_before && !findings.references) {
      // Looked for only where blocks may hold circles, and until one is found.
      findings.references = ValueHasKeyword(pair.value, "INSERT");
    }
    if (last) break;
  }
  return findings;
}

FlatCircles WriteCirclesAsCsv(DxfTextReader& reader, ByteSink& sink, char separator,
                              std::string_view header, WrittenRows* rows) {
  CsvWriter csv(sink, separator, header);
  csv.Observe(rows);
  csv.WriteHeader();
  std::uint64_t written = 0;
  const ScanFindings findings = ScanCircles(reader, [&](GroupPair& pair) {
    CircleEntity circle;
    ReadCircle(reader, pair, circle);
    if (circle.radius != 0) {
      csv.WriteCircle({circle.centre.x, circle.centre.y, circle.centre.z, circle.radius});
      ++written;
    }
  });
  return {written, findings};
}

}  // namespace velunor
