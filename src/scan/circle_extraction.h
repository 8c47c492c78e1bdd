#ifndef VELUNOR_SCAN_CIRCLE_EXTRACTION_H_
#define VELUNOR_SCAN_CIRCLE_EXTRACTION_H_

#include <cstdint>
#include <functional>

#include "csv/csv_writer.h"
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
  // Whether a CIRCLE stood before that group (in a block, mostly) and an INSERT or MINSERT after
  // it: then block references may place circles that this scan does not write.
  bool circles_before = false;
  bool references = false;
};
struct FlatCircles {
  std::uint64_t circles = 0;  // circle lines written
  ScanFindings findings;
};
// `header`: the header line (kCsvHeader, or the same in another encoding: HeaderLine); `rows`,
// where given, is told of each circle written.
FlatCircles WriteCirclesAsCsv(DxfTextReader& reader, ByteSink& sink, char separator,
                              std::string_view header = kCsvHeader, WrittenRows* rows = nullptr);

// The scan of WriteCirclesAsCsv without the writing: `read_circle(pair)` is called with each
// circle's "0" pair current, and reads the circle's groups (ReadCircle, ReadCircleTexts), leaving
// current the pair that ended it.
ScanFindings ScanCircles(DxfTextReader& reader, const std::function<void(GroupPair&)>& read_circle);

}  // namespace velunor

#endif  // VELUNOR_SCAN_CIRCLE_EXTRACTION_H_
