#ifndef VELUNOR_CONVERSION_SPLIT_SCAN_H_
#define VELUNOR_CONVERSION_SPLIT_SCAN_H_

#include <cstdint>
#include <string_view>

#include "reader/dxf_text_reader.h"
#include "reader/parts_in_turn.h"
#include "scan/circle_extraction.h"
#include "text/byte_sink.h"

namespace velunor {

// WriteCirclesAsCsv on several cores, for a large regular file.
//
// This thread writes the header and makes the search for the entities (SearchForEntities);
// behind it, the file is cut into parts of `split.part_bytes`, which the threads take in turn. Each
// thread reads its part with pread into a buffer of its own (DxfTextReader::OpenPart), finds the
// part's first pair (FirstPairStart), scans it (ScanEntities) and keeps its circles' lines, where
// the part begins and where it lands. The parts are then joined in file order, each by the thread
// that scanned it, once the parts before it are: a part whose first pair of code 0 is where the
// part before landed is taken as it is; one whose start was guessed wrong (a malformed file, a
// value that looks like a code) is scanned again from where the part before landed. A part that
// the one before has landed beyond has nothing of its own.
//
// So the lines, the counts and the first failure are those of one thread, on every file:
// - a part's failure counts only where the part is taken, after the lines before it;
// - the lines reach the sink in file order, written by one thread at a time;
// - the text's end (the EOF marker, Ctrl-Z, the end of the data) or a failure stops every part
//   behind it;
// - a thread holds at most one part's lines: memory stays flat whatever the file's size.
class SplitScan {
 public:
  // Gives what WriteCirclesAsCsv gives, byte for byte, on `split.threads` threads (at least one),
  // `rows` (where given) told of each line in file order, as the part whose turn it is takes it.
  static FlatCircles Write(DxfTextReader& reader, ByteSink& sink, char separator,
                           std::string_view header, const Split& split,
                           const CircleFormat* format = nullptr, bool count_references = false,
                           WrittenRows* rows = nullptr);
};

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_SPLIT_SCAN_H_
