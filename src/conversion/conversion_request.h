#ifndef VELUNOR_CONVERSION_CONVERSION_REQUEST_H_
#define VELUNOR_CONVERSION_CONVERSION_REQUEST_H_

#include <functional>
#include <optional>
#include <string>

#include "holes/hole_list.h"
#include "reader/parts_in_turn.h"
#include "text/csv_text.h"

namespace velunor {

// Which circles a conversion writes: those standing in the file as they are written there (the
// window's conversion), or every circle the drawing shows, in world coordinates.
enum class CircleScan { kFlat, kWorld };

// What one conversion is asked to write, made once by the program that asks.
//
// The rule of the scans: the rows come from the window's flat scan, unless an option chooses
// other rows or columns. `scan` kWorld chooses the rows of the world scan. A hole list chooses
// rows or columns where it asks for layers, excluded layers, shapes, a unit, or columns other
// than x, y, z, r (ChoosesRowsOrColumns); then the drawing is read by its sections, placed with
// kWorld and as written with kFlat. So do POINT marks, hidden layers left out, an assumed unit,
// rounding, the hole table and the drill order. The encoding, the tolerance and --keep-repeats
// choose neither: alone they change the header's bytes or nothing, not which circles are written.
struct ConversionRequest {
  std::string source;       // the drawing's path; kStandardStream: standard input
  std::string destination;  // the CSV's path; kStandardStream: standard output
  char separator = '.';
  CircleScan scan = CircleScan::kFlat;
  std::optional<HoleList> holes;  // the hole list's options, when any was given
  // How a large file is split between threads; `split.threads` 0: one for each processor this
  // process may use.
  Split split = {.threads = 0};
  // Whether to count the circles that block references would place where the scan does not place
  // them, for a report (without --world): the flat scan then reads a drawing whose references
  // may place circles a second time.
  bool counts_block_circles = false;
  std::string preview;  // where to write the picture of what was taken; empty: none
  // The user's words for the engine's messages, in the preview's legend: English by default.
  std::function<std::string(const Message&)> translate = [](const Message& message) {
    return message.English();
  };

  // `split.threads`, with 0 made the processors this process may use.
  unsigned Threads() const;

  // The hole list's encoding, Shift-JIS without one.
  CsvEncoding encoding() const { return holes ? holes->encoding : CsvEncoding::kShiftJis; }
};

// The name of standard input as a source, and of standard output as a destination.
inline constexpr char kStandardStream[] = "-";

// The names that messages give standard input and output, in the user's language.
struct StreamNames {
  std::string input = "standard input";
  std::string output = "standard output";
};

// Whether `holes` asks for other rows or columns than the circles' x, y, z, r.
bool ChoosesRowsOrColumns(const HoleList& holes);

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_CONVERSION_REQUEST_H_
