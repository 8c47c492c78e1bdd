#ifndef VELUNOR_SCAN_CIRCLE_EXTRACTION_H_
#define VELUNOR_SCAN_CIRCLE_EXTRACTION_H_

#include <cstdint>
#include <functional>

#include "csv/csv_writer.h"
#include "entity/entity_reader.h"
#include "entity/reference_copies.h"
#include "reader/dxf_text_reader.h"

namespace velunor {

// Writes the CSV of a drawing's circles to `sink`: the header, then one line for every CIRCLE
// entity with a radius other than 0. A search reads pairs up to the first code-2 group whose
// value contains "ENTITIES", the first code-0 group whose value contains "EOF", or the last pair
// of the text; the scan for circles then starts with the pair after the one the search stopped
// at, whichever it was (so after an EOF marker met before any ENTITIES, the bytes behind the
// marker are scanned), and runs to the next code-0 "EOF" group or the end of the text. Whatever
// stands before that first group (header, tables, block definitions) is skipped; the scan does
// not stop at the end of the section. Throws what reading and writing throw.
// What the scan saw besides the circles.
struct ScanFindings {
  bool found_entities = false;  // whether the search found the entities' group
  // Whether a CIRCLE stood before that group (in a block, mostly) and, where references are
  // counted, an INSERT or MINSERT after it: then block references may place circles that this
  // scan does not write.
  bool circles_before = false;
  bool references = false;
};
struct FlatCircles {
  std::uint64_t circles = 0;  // circle lines written
  ScanFindings findings;
  // Where references are counted and a CIRCLE stood before the entities: the block references
  // met (not in paper space), for the count of the circles they place.
  ReferenceCopies references;
};
// `header`: the header line (kCsvHeader, or the same in another encoding: HeaderLine); `rows`,
// where given, is told of each circle written; `format`, where given, the columns and rounding
// of the lines (see CsvWriter). With `count_references`, the scan reads each INSERT and MINSERT
// it meets after a CIRCLE stood before the entities, into FlatCircles::references: the count of
// the circles in blocks takes no reading of the entities of its own.
FlatCircles WriteCirclesAsCsv(DxfTextReader& reader, ByteSink& sink, char separator,
                              std::string_view header = kCsvHeader, WrittenRows* rows = nullptr,
                              const CircleFormat* format = nullptr, bool count_references = false);

// The search of WriteCirclesAsCsv: reads pairs up to and including the one that starts the
// entities, the EOF marker, or the last pair of the text. The scan for circles starts behind it.
ScanFindings SearchForEntities(DxfTextReader& reader);

// Where a scan of the entities stopped: the offset of a pair of code 0, or kTextEnded.
inline constexpr std::int64_t kTextEnded = -1;
// What ScanEntities met.
struct StretchEnd {
  std::int64_t first = kTextEnded;    // the first pair of code 0
  std::int64_t landing = kTextEnded;  // the first pair of code 0 at or after the end asked for
  bool references = false;            // an INSERT or MINSERT read, where references are wanted
};
// Scans the entities from the reader's position, which is the start of a pair, as
// WriteCirclesAsCsv scans them after its search, through the pairs of code 0 that start before
// file offset `end`; a circle that starts before it is read whole. Stops at the first pair of
// code 0 at or after `end` (its landing), or where the text ends: at the EOF marker, at Ctrl-Z,
// or at the end of the data (landing kTextEnded). The scan from a pair of code 0 is the same
// whoever made it: so a part of the file scanned from a guessed start joins the part before it
// exactly when that part's landing is the guessed part's first pair of code 0.
// `stretch` is filled as the scan goes: after a failure it says how far the scan came.
// With `references`, each INSERT and MINSERT (the type named exactly, as EntityNamed names it) is
// read into it, as a circle is read, the pair that ended it left current.
void ScanEntities(DxfTextReader& reader, std::int64_t end, ReferenceCopies* references,
                  const std::function<void(GroupPair&)>& read_circle, StretchEnd& stretch);

// Reads the circle whose "0" pair is current, and writes its line to `out` (a CsvWriter, or any
// CircleOutput) where its radius is not 0; returns whether it wrote one.
template <typename Output>
bool WriteCircleOf(DxfTextReader& reader, GroupPair& pair, Output& out) {
  CircleEntity circle;
  ReadCircle(reader, pair, circle);
  if (circle.radius == 0) return false;
  out.Write({circle.centre.x, circle.centre.y, circle.centre.z, circle.radius});
  return true;
}

// The scan of WriteCirclesAsCsv without the writing: `read_circle(pair)` is called with each
// circle's "0" pair current, and reads the circle's groups (ReadCircle), leaving
// current the pair that ended it.
// `references`: as in ScanEntities, where a CIRCLE stood before the entities.
ScanFindings ScanCircles(DxfTextReader& reader, const std::function<void(GroupPair&)>& read_circle,
                         ReferenceCopies* references = nullptr);

}  // namespace velunor

#endif  // VELUNOR_SCAN_CIRCLE_EXTRACTION_H_
