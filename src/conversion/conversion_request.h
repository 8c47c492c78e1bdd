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

// Which scan gives a conversion its rows, decided once for a request (RowScanOf).
enum class RowScan {
  kWindowCircles,  // the window's scan: the circles standing in the file, as it writes them
  kPlacedCircles,  // every circle the drawing shows, placed through its blocks (--world)
  kHoleList,       // the drawing read by its sections: its holes as written, or placed (--world)
};

// What one conversion is asked to write, made once by the program that asks.
//
// The rule of the scans (RowScanOf): the rows are the circles of the window's scan, or with
// `scan` kWorld those placed, unless an option of the hole list chooses other rows or text
// columns (ChoosesRows): layers, excluded layers, shapes, POINT marks, hidden layers left out, a
// unit or an assumed one, the hole table, the drill order, the columns layer, shape, handle or
// tool. Then the drawing is read by its sections, placed with kWorld and as written with kFlat.
// Options that only format never change which circles are written: the columns of numbers (x, y,
// z, r, d in any order), rounding, the encoding, the separator, and the tolerance and
// --keep-repeats of the repeats that only a hole list leaves out (CircleFormatOf).
struct ConversionRequest {
  std::string source;       // the drawing's path; kStandardStream: standard input
  std::string destination;  // the CSV's path; kStandardStream: standard output
  char separator = '.';
  CircleScan scan = CircleScan::kFlat;
  std::optional<HoleListOptions> holes;  // the hole list's options, when any was given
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

// Whether `holes` asks for other rows than the circles', or for columns of text.
bool ChoosesRows(const HoleListOptions& holes);

// The scan that gives `request` its rows.
RowScan RowScanOf(const ConversionRequest& request);

// The columns and rounding of the circles' rows, where the request's hole list asks for other
// ones than the window's x, y, z, r as written; nothing where it does not, or chooses rows.
std::optional<CircleFormat> CircleFormatOf(const ConversionRequest& request);

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_CONVERSION_REQUEST_H_
