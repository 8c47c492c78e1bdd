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

namespace {

// Reads the block reference whose "0" pair is current into `references`, leaving current the pair
// that ended it; one in paper space, or with a value beyond the range, places nothing.
void ReadReference(DxfTextReader& reader, GroupPair& pair, ReferenceCopies& references) {
  InsertEntity insert;
  const EntityStatus status = ReadReferenceToCount(reader, pair, insert);
  if (!status.paper_space && !status.beyond_range) references.Add(insert);
}

// Whether the value names INSERT or MINSERT; most values are told apart by their first letter.
bool NamesAReference(std::string_view type) {
  const std::size_t first = type.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  const char letter = static_cast<char>(type[first] | 0x20);
  return (letter == 'i' || letter == 'm') &&
         std::holds_alternative<InsertEntity>(EntityNamed(type));
}

}  // namespace

void ScanEntities(DxfTextReader& reader, std::int64_t end, ReferenceCopies* references,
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
    const bool circle = ValueHasKeyword(pair.value, "CIRCLE");
    const bool reference = !circle && references != nullptr && !last && NamesAReference(pair.value);
    if (circle || reference) {
      if (circle) {
        read_circle(pair);
      } else {
        stretch.references = true;
        ReadReference(reader, pair, *references);
      }
      if (last || reader.AtEnd()) return;
      current = IsGroupCodeZero(pair.code);
      continue;
    }
    if (last) return;
  }
}

ScanFindings ScanCircles(DxfTextReader& reader, const std::function<void(GroupPair&)>& read_circle,
                         ReferenceCopies* references) {
  ScanFindings findings = SearchForEntities(reader);
  if (reader.AtEnd()) return findings;
  StretchEnd stretch;
  ScanEntities(reader, std::numeric_limits<std::int64_t>::max(),
               findings.circles_before ? references : nullptr, read_circle, stretch);
  // References are looked for only where blocks may hold circles.
  findings.references = findings.circles_before && stretch.references;
  return findings;
}

FlatCircles WriteCirclesAsCsv(DxfTextReader& reader, ByteSink& sink, char separator,
                              std::string_view header, WrittenRows* rows,
                              const CircleFormat* format, bool count_references) {
  CsvWriter csv(sink, separator, header, format);
  csv.WriteHeader();
  FlatCircles flat;
  ReferenceCopies* references = count_references ? &flat.references : nullptr;
  if (rows == nullptr) {
    flat.findings = ScanCircles(
        reader, [&](GroupPair& pair) { flat.circles += WriteCircleOf(reader, pair, csv); },
        references);
  } else {
    RecordedCircles recorded(csv, *rows);
    flat.findings = ScanCircles(
        reader, [&](GroupPair& pair) { flat.circles += WriteCircleOf(reader, pair, recorded); },
        references);
  }
  flat.findings.references = flat.findings.circles_before && !flat.references.empty();
  return flat;
}

}  // namespace velunor
