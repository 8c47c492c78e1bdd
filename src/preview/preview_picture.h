#ifndef VELUNOR_PREVIEW_PREVIEW_PICTURE_H_
#define VELUNOR_PREVIEW_PREVIEW_PICTURE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/outline.h"
#include "text/byte_sink.h"
#include "text/message.h"

namespace velunor {

// A hole written to the CSV, as the preview marks it: its row (from 1), where it is, its diameter
// and layer as written, and its tool (0: none numbered).
struct PreviewHole {
  std::uint64_t row = 0;
  double x = 0, y = 0, d = 0;
  std::string_view layer;  // kept by whoever made the hole, once for all its holes
  std::uint32_t tool = 0;
  bool concentric = false;  // with a smaller hole
  bool hidden = false;      // on a layer that is off or frozen: drawn hollow
};

// A circle or hole shape of the drawing that the CSV does not hold, and why, in the user's words.
struct PreviewLeftOut {
  double x = 0, y = 0, d = 0;
  std::string why;
};

// The most holes a picture draws in full (a ring at its size, its tooltip, its row number): past
// them, holes are their centre marks alone, so that the picture stays within a few tens of MB.
inline constexpr std::size_t kMostDetailedHoles = 100'000;

// Everything a preview shows, its texts already in the user's language.
struct PreviewPicture {
  Outline outline;  // in the unit and from the origin of the holes
  std::vector<PreviewHole> holes;
  std::vector<PreviewLeftOut> left_out;
  bool drill_path = false;              // the holes in their order are a path from the origin
  std::vector<std::string> legend;      // lines: the file, the unit, what was left out
  std::vector<std::string> tool_lines;  // one for each tool, T1 first, beside its colour
  std::string outline_cut;              // where the outline was cut: what the legend says of it
  char separator = '.';  // the CSV's decimal separator, for numbers as it writes them
  std::string unit;      // the short name of the unit written ("mm"), where known
  // Where the drawing's own 0,0 lies among the coordinates written; the work origin is 0,0.
  double drawing_origin_x = 0, drawing_origin_y = 0;
  // The user's words for the picture's own lines (the part's size, the labels left out).
  std::function<std::string(const Message&)> translate = [](const Message& m) {
    return m.English();
  };
};

// A number as the CSV writes it, with its decimal separator.
std::string AsWritten(double value, char separator);

// The colour of a tool (from 1; 0 for holes without tools): 24 colours whose neighbours stay
// apart, for common colour blindness too, then again with a dash pattern of the ring (ToolDash).
const char* ToolColour(std::uint32_t tool);
// The dash pattern of a tool's ring: none for the first 24 tools, then one for each further 24.
const char* ToolDash(std::uint32_t tool);

// Writes the picture as SVG 1.1: framed on what is drawn and taken (not the origin), y upwards,
// the outline in thin grey lines of constant width on screen; each hole (class "hole") a ring at
// its true size in its tool's colour with a tooltip (row, x, y, d, layer) and a centre mark of
// fixed screen size, hollow on a hidden layer; row numbers that never overlap, thinned where dense;
// each circle not taken dashed in red (class "left-out"), its title saying why; the drill path
// (class "path"); the drawing's origin and the work origin marked, or pointed to from the edge; a
// scale bar; the legend. An inline script zooms with the wheel about the pointer, pans by dragging
// and fits again with a button or the key 0, keeping lines, marks and labels at their screen size;
// without it the picture shows all the same.
void WritePreviewSvg(const PreviewPicture& picture, ByteSink& sink);

}  // namespace velunor

#endif  // VELUNOR_PREVIEW_PREVIEW_PICTURE_H_
