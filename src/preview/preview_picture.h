#ifndef VELUNOR_PREVIEW_PREVIEW_PICTURE_H_
#define VELUNOR_PREVIEW_PREVIEW_PICTURE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/outline.h"
#include "text/byte_sink.h"

namespace velunor {

// A hole written to the CSV, as the preview marks it: its row (from 1), where it is, its diameter
// and layer as written, and its tool (0: none numbered).
struct PreviewHole {
  std::uint64_t row = 0;
  double x = 0, y = 0, d = 0;
  std::string_view layer;  // kept by whoever made the hole, once for all its holes
  std::uint32_t tool = 0;
  bool concentric = false;  // with a smaller hole: drawn hollow, so that the smaller one shows
};

// A circle or hole shape of the drawing that the CSV does not hold, and why, in the user's words.
struct PreviewLeftOut {
  double x = 0, y = 0, d = 0;
  std::string why;
};

// Everything a preview shows, its texts already in the user's language.
struct PreviewPicture {
  Outline outline;
  std::vector<PreviewHole> holes;
  std::vector<PreviewLeftOut> left_out;
  bool drill_path = false;              // the holes in their order are a path from the origin
  std::vector<std::string> legend;      // lines: the file, the unit, what was left out
  std::vector<std::string> tool_lines;  // one for each tool, T1 first, beside its colour
  std::string outline_cut;              // where the outline was cut: what the legend says of it
  char separator = '.';  // the CSV's decimal separator, for numbers as it writes them
};

// A number as the CSV writes it, with its decimal separator.
std::string AsWritten(double value, char separator);

// The colour of a tool (from 1; 0 for holes without tools): a palette whose neighbours stay apart,
// for common colour blindness too.
const char* ToolColour(std::uint32_t tool);

// Writes the picture as SVG 1.1 without scripts: the outline in thin grey lines of constant width
// on screen, y upwards, fitted with a margin; on top one element of class "hole" per hole, filled
// in its tool's colour, numbered, with a <title> (row, x, y, d, layer); one of class "left-out"
// per circle not taken, dashed, its title saying why; the drill path (class "path"); the legend.
void WritePreviewSvg(const PreviewPicture& picture, ByteSink& sink);

}  // namespace velunor

#endif  // VELUNOR_PREVIEW_PREVIEW_PICTURE_H_
