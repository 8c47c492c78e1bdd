#include "scan/circle_extraction.h"

#include <limits>

#include "csv/csv_writer.h"
#include "entity/entity_reader.h"
#include "reader/group_code.h"
#include "reader/value_keyword.h"

namespace velunor {

ScanFindings SearchForEntities(DxfTextReader& reader) {
  ScanFindings findings;
  GroupPair pair;
  for (;;) {
    ReadGroupPair(reader, pair);
    const std::int32_t code = GroupCodeOf(pair.code);
    const bool entities = code == 2 && ValueHasKeyword(pair.value, "ENTITIES");
    const bool end_marker = code == 0 && ValueHasKeyword(pair.value, "EOF");
    findings.circles_before |= code == 0 && ValueHasKeyword(pair.value, "CIRCLE");
    findings.found_entities = entities;
    if (reader.AtEnd() || entities || end_marker) return findings;
  }
}

void ScanEntities(DxfTextReader& reader, std::int64_t end, bool references_wanted,
                  const std::function<void(GroupPair&)>& read_circle, StretchEnd& stretch) {
  stretch = {};
  GroupPair pair;
  // Pair by pair up to the first of code 0: a part with none of its own (in the middle of a
  // circle of endless groups) stops at its end rather than read on through the parts behind it.
  for (;;) {
    if (reader.AtEnd()) return;
    ReadGroupPair(reader, pair);
    const std::int64_t at = reader.pair_offset();
    if (at >= end) {
      stretch.first = stretch.landing = at;
      return;
    }
    if (IsGroupCodeZero(pair.code)) {
      stretch.first = at;
      break;
    }
  }
  // Pairs of other codes are read past; after a circle, the pair that ended it is the next one to
  // look at.
  bool current = true;  // whether `pair` is the pair of code 0 to look at
  for (;;) {
    if (!current && (reader.AtEnd() || !reader.ReadPairsUntilCodeZero(pair))) return;
    current = false;
    const std::int64_t at = reader.pair_offset();
    if (at >= end) {
      stretch.landing = at;
      return;
    }
    const bool last = ValueHasKeyword(pair.value, "EOF");
    if (ValueHasKeyword(pair.value, "CIRCLE")) {
      read_circle(pair);
      if (last || reader.AtEnd()) return;
      current = IsGroupCodeZero(pair.code);
      continue;
    } else if (references_wanted && !stretch.references) {
      stretch.references = ValueHasKeyword(pair.value, "INSERT");
    }
    if (last) return;
  }
}

ScanFindings ScanCircles(DxfTextReader& reader,
                         const std::function<void(GroupPair&)>& read_circle) {
  ScanFindings findings = SearchForEntities(reader);
  if (reader.AtEnd()) return findings;
  StretchEnd stretch;
  ScanEntities(reader, std::numeric_limits<std::int64_t>::max(), findings.circles_before,
               read_circle, stretch);
  // References are looked for only where blocks may hold circles.
  findings.references = findings.circles_before && stretch.references;
  return findings;
}

FlatCircles WriteCirclesAsCsv(DxfTextReader& reader, ByteSink& sink, char separator,
                              std::string_view header, WrittenRows* rows,
                              const CircleFormat* format) {
  CsvWriter csv(sink, separator, header, format);
  csv.WriteHeader();
  std::uint64_t written = 0;
  if (rows == nullptr) {
    const ScanFindings findings =
        ScanCircles(reader, [&](GroupPair& pair) { written += WriteCircleOf(reader, pair, csv); });
    return {written, findings};
  }
  RecordedCircles recorded(csv, *rows);
  const ScanFindings findings = ScanCircles(
      reader, [&](GroupPair& pair) { written += WriteCircleOf(reader, pair, recorded); });
  return {written, findings};
}

}  // namespace velunor
