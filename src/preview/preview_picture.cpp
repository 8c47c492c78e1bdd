/*
 * Writes a picture as one SVG page with its style and script inside. WritePreviewSvg measures the
 * extents first, since the PageMap made from them places the outline and the marks, and then
 * writes the page from back to front. The outline's count of points left out and the marks'
 * MarksDrawn are known only once those parts are written, so the legend that reports them comes
 * after. ToolColour and ToolDash take the same tool numbers for the marks and for the legend,
 * which is what ties a ring to its line.
 */
#include "preview/preview_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "numbers/coordinate.h"
#include "preview/preview_marks.h"
#include "preview/preview_page.h"
#include "preview/preview_script.h"
#include "preview/xml_text.h"

namespace velunor {
namespace {

// Counted in points before any are left out. A path element ends only between strokes, so a single
// stroke longer than this still goes into one element.
constexpr std::size_t kSegmentsPerPath = 10'000;
// Past this many points the outline is simplified: a point within half a pixel of the one before
// it in its stroke (at the fitted view) is left out, but for a stroke's last.
constexpr std::size_t kOutlinePointBudget = 400'000;
constexpr double kSimplifiedPixels = 0.5;

// Okabe and Ito's palette without its black, which is the outline's neighbour, then Kelly's
// colours of greatest contrast without white, black and grey: 24 that are told apart, the first
// seven also with the common kinds of colour blindness. No real drawing of the corpus has more
// tools; past them the rings take a dash pattern of their own.
constexpr const char* kPalette[] = {
    "#E69F00", "#0072B2", "#009E73", "#D55E00", "#56B4E9", "#CC79A7", "#F0E442", "#875692",
    "#BE0032", "#008856", "#E68FAC", "#604E97", "#F99379", "#882D17", "#8DB600", "#654522",
    "#2B3D26", "#A1CAF1", "#B3446C", "#DCD300", "#C2B280", "#E25822", "#0067A5", "#F6A600"};
constexpr const char* kDashes[] = {"", "6 2", "2 2", "6 2 2 2"};

// Writes the outline; returns how many of its points it left out to simplify it.
std::uint64_t WriteOutline(const Outline& outline, const PageMap& page, ByteSink& sink) {
  const bool simplify = outline.points.size() > kOutlinePointBudget;
  std::uint64_t left_out = 0;
  std::string path;
  std::size_t segments = 0;
  const auto flush = [&] {
    if (path.empty()) return;
    sink.Write("<path class=\"outline\" d=\"" + path + "\"/>\n");
    path.clear();
    segments = 0;
  };
  // Each entry of `ends` is the index just past a stroke's last point, and the strokes lie back to
  // back: ends of 3 and 5 mean points 0 to 2 and 3 to 4.
  std::uint32_t start = 0;
  for (const std::uint32_t end : outline.ends) {
    double last_x = 0, last_y = 0;
    for (std::uint32_t i = start; i < end; ++i) {
      const OutlinePoint& p = outline.points[i];
      const double x = page.X(p.x), y = page.Y(p.y);
      // The distance is taken from the last point written, not the last one read, so small steps
      // add up: at 0.2 pixels a step along a line, the points at 0.2 and 0.4 are dropped and the
      // one at 0.6 is kept. A stroke's first and last points stay, so its ends do not move.
      if (simplify && i != start && i + 1 != end &&
          std::hypot(x - last_x, y - last_y) < kSimplifiedPixels) {
        ++left_out;
        continue;
      }
      last_x = x, last_y = y;
      // An M begins a new subpath, which lets many strokes share one path element without a line
      // joining them.
      path += i == start ? 'M' : 'L';
      path += PageNumber(x);
      path += ' ';
      path += PageNumber(y);
    }
    segments += end - start;
    start = end;
    if (segments >= kSegmentsPerPath) flush();
  }
  // Writes the strokes gathered since the last full path; an outline below the limit is written
  // here alone.
  flush();
  for (const OutlineText& text : outline.texts) {
    const double size = page.Length(text.height);
    if (size < 1) continue;  // too small to read
    const std::string x = PageNumber(page.X(text.at.x)), y = PageNumber(page.Y(text.at.y));
    // The angle changes sign because the page's y runs downwards, where a positive rotation turns
    // clockwise: a text at 30 degrees in the drawing gets rotate(-30), about its own starting
    // point.
    sink.Write("<text class=\"drawing-text\" x=\"" + x + "\" y=\"" + y + "\" font-size=\"" +
               PageNumber(size) + "\" transform=\"rotate(" + PageNumber(-text.degrees) + " " + x +
               " " + y + ")\">" + XmlText(text.text) + "</text>\n");
  }
  return left_out;
}

// A legend's line cut into lines that fit `width` pixels at 12 pixels a letter's height: 6.2
// pixels a Latin letter (a little more than a sans-serif's average), twelve a Japanese one. A line
// breaks at its last blank that fits, or between letters where it has none.
std::vector<std::string> Wrapped(const std::string& text, double width) {
  std::vector<std::string> lines;
  std::size_t start = 0, blank = std::string::npos;
  double used = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte of a UTF-8 character tells its length, so a cut cannot fall inside one: 0xC3
    // means 2 bytes and a width of 6.2, 0xE3 means 3 bytes and a width of 12.
    const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const double letter = lead < 0xE0 ? 6.2 : 12;
    // At least one letter goes on a line however narrow it is, or the loop would stand still. With
    // a width of 30, "ab cde" reaches 24.8 after the c, and the d would make 31, so "ab" is cut
    // off at the blank and "cde" starts the next line.
    if (used + letter > width && at > start) {
      const std::size_t end = blank != std::string::npos ? blank : at;
      lines.push_back(text.substr(start, end - start));
      start = blank != std::string::npos ? blank + 1 : at;
      blank = std::string::npos;
      // Goes back to the new line's start, so that the letters already read after the blank are
      // measured again as part of it.
      at = start;
      used = 0;
      continue;
    }
    if (text[at] == ' ') blank = at;
    used += letter;
    at += size;
  }
  // The rest always makes a line, so an empty text yields one empty line and takes up a row in the
  // legend.
  lines.push_back(text.substr(start));
  return lines;
}

// A length for the legend, to four digits, with the unit where known.
std::string SizeText(double length, const std::string& unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4g", length);
  return unit.empty() ? std::string(text) : std::string(text) + " " + unit;
}

// The legend's own lines: the part's size, what the marks mean, what they leave out.
std::vector<std::string> PictureLines(const PreviewPicture& picture, const DrawnBox& box,
                                      const MarksDrawn& drawn, std::uint64_t simplified) {
  const auto& say = picture.translate;
  std::vector<std::string> lines;
  if (!box.empty) {
    lines.push_back(
        say(Message(Translatable("part: %s x %s"), SizeText(box.high_x - box.low_x, picture.unit),
                    SizeText(box.high_y - box.low_y, picture.unit))));
  }
  if (!picture.holes.empty()) {
    lines.push_back(
        say(Message(Translatable("each hole a ring at its size, a dot at its centre"))));
  }
  if (drawn.hidden > 0) {
    lines.push_back(
        say(Message(TranslatablePlural("hollow: %s hole on a layer that is off or frozen",
                                       "hollow: %s holes on layers that are off or frozen"),
                    drawn.hidden)));
  }
  if (drawn.labels_left_out > 0) {
    lines.push_back(say(
        Message(TranslatablePlural(
                    "%s row number left out where holes are dense (a ring's tooltip gives it)",
                    "%s row numbers left out where holes are dense (a ring's tooltip gives them)"),
                drawn.labels_left_out)));
  }
  // WriteRings stops at this same constant while WriteCentres goes through all the holes; the line
  // is true only as long as they share it.
  if (picture.holes.size() > kMostDetailedHoles) {
    lines.push_back(say(Message(Translatable("past the first %s holes, a dot alone marks each"),
                                kMostDetailedHoles)));
  }
  if (simplified > 0) {
    lines.push_back(say(Message(
        TranslatablePlural(
            "the outline simplified: %s point within half a pixel of the one before left out",
            "the outline simplified: %s points within half a pixel of the one before left out"),
        simplified)));
  }
  lines.push_back(say(Message(Translatable("wheel: zoom; drag: pan; 0: fit"))));
  return lines;
}

void WriteLegend(const PreviewPicture& picture, const std::vector<std::string>& own,
                 ByteSink& sink) {
  // This is 823 with the page's constants. The box starts 8 pixels further left, at 815, and its
  // width of 284 takes it to 1099, the page's right margin.
  const double left = kPageWidth - kLegendWidth;
  double y = kPageMargin + 14;
  sink.Write("<g class=\"legend\">\n<rect x=\"" + PageNumber(left - 8) + "\" y=\"" +
             PageNumber(kPageMargin) + "\" width=\"" + PageNumber(kLegendWidth - kPageMargin + 8) +
             "\" height=\"" + PageNumber(kPageHeight - 2 * kPageMargin) +
             "\" fill=\"#FFFFFF\" stroke=\"#999999\"/>\n");
  // `tool` is 0 for a line without a coloured circle, else a number from 1 as ToolColour takes it.
  // `y` is the next baseline and carries on from one call to the next.
  const auto line = [&](const std::string& text, std::uint32_t tool) {
    if (tool != 0) {
      sink.Write("<circle cx=\"" + PageNumber(left + 6) + "\" cy=\"" + PageNumber(y - 4) +
                 "\" r=\"5\" fill=\"" + ToolColour(tool) + "\" stroke=\"#000000\"" +
                 (*ToolDash(tool) != '\0' ? std::string(" stroke-dasharray=\"2 1\"") : "") +
                 "/>\n");
    }
    const double indent = tool != 0 ? 16 : 0;
    for (const std::string& part : Wrapped(text, kLegendWidth - kPageMargin - indent)) {
      // Baselines run from 38 in steps of 16 and may not pass 766, which leaves room for 46 lines.
      if (y > kPageHeight - kPageMargin - 4) return;  // the legend's box is full
      sink.Write("<text x=\"" + PageNumber(left + indent) + "\" y=\"" + PageNumber(y) + "\">" +
                 XmlText(part) + "</text>\n");
      y += 16;
    }
  };
  // The order also sets what is kept: the box fills from the top, and text that comes once it is
  // full is left out.
  for (const std::string& text : picture.legend) line(text, 0);
  for (const std::string& text : own) line(text, 0);
  // The first tool line belongs to tool 1, hence the added 1; without it each line would show the
  // colour of the tool before.
  for (std::size_t tool = 0; tool < picture.tool_lines.size(); ++tool) {
    line(picture.tool_lines[tool], static_cast<std::uint32_t>(tool + 1));
  }
  if (!picture.outline_cut.empty()) line(picture.outline_cut, 0);
  sink.Write("</g>\n");
}

// A bar of a round length under the drawing, and the fit control beside it.
void WriteControls(const PreviewPicture& picture, const PageMap& page, ByteSink& sink) {
  // The longest the bar may be on the page. At 2 pixels per unit, 160 pixels are 80 units, so the
  // bar shows 50 and is 100 pixels long. The group's data attributes carry this limit and the
  // scale, the two values ScaleBarLength works from.
  constexpr double kMostBar = 160;
  const double length = ScaleBarLength(page.scale(), kMostBar);
  char text[64];
  std::snprintf(text, sizeof text, "%.12g", length);
  const std::string label = picture.unit.empty() ? text : std::string(text) + " " + picture.unit;
  // One path draws the whole bar: up 4 and back for the left tick, along the length, then up 4 for
  // the right tick.
  sink.Write("<g id=\"scale\" data-ppu=\"" + std::to_string(page.scale()) + "\" data-most=\"" +
             PageNumber(kMostBar) + "\" data-unit=\"" + XmlText(picture.unit) +
             "\" transform=\"translate(" + PageNumber(kViewLeft) + " " +
             PageNumber(kViewBottom + 18) + ")\">\n<path d=\"M0 0V-4V0H" +
             PageNumber(length * page.scale()) + "V-4\"/>\n<text x=\"0\" y=\"12\">" +
             XmlText(label) + "</text>\n</g>\n");
  // The control's own width of 32 is taken off, so that it ends flush with the view's right edge.
  sink.Write("<g id=\"fit\" transform=\"translate(" + PageNumber(kViewRight - 32) + " " +
             PageNumber(kViewBottom + 6) +
             ")\">\n<rect width=\"32\" height=\"16\" rx=\"3\"/>\n<text x=\"16\" y=\"12\">" +
             XmlText(picture.translate(Message(Translatable("fit")))) + "</text>\n</g>\n");
}

// The class names must match those written here and in preview_marks.cpp. Strokes marked
// non-scaling keep their width when the view is zoomed. A hollow centre is a white dot 3 wide over
// a coloured one 6 wide, which leaves a ring of 1.5. These rules win over attributes on an
// element, so a hidden hole's ring is dashed 3 2 whatever ToolDash gave it.
constexpr char kStyle[] =
    "<style type=\"text/css\">\n"
    ".outline { fill: none; stroke: #808080; stroke-width: 0.75; stroke-linecap: round; "
    "stroke-linejoin: round; vector-effect: non-scaling-stroke }\n"
    ".drawing-text { fill: #808080; font-family: sans-serif }\n"
    ".hole { fill-opacity: 0.12; stroke-width: 1.25; vector-effect: non-scaling-stroke }\n"
    ".hole.concentric { stroke-width: 2 }\n"
    ".hole.hidden { fill-opacity: 0; stroke-dasharray: 3 2 }\n"
    ".centre { fill: none; stroke-width: 6; stroke-linecap: round; "
    "vector-effect: non-scaling-stroke }\n"
    ".centre-hollow { fill: none; stroke: #FFFFFF; stroke-width: 3; stroke-linecap: round; "
    "vector-effect: non-scaling-stroke }\n"
    ".left-out { fill: none; stroke: #C00000; stroke-width: 1; stroke-dasharray: 3 2; "
    "vector-effect: non-scaling-stroke }\n"
    ".path { fill: none; stroke: #202020; stroke-width: 0.6; stroke-dasharray: 6 3; "
    "vector-effect: non-scaling-stroke }\n"
    ".row { font-family: sans-serif; font-size: 8px; fill: #000000 }\n"
    ".origin path { stroke: #000000; stroke-width: 1.5; fill: #000000 }\n"
    ".origin text, #scale text { font-size: 10px }\n"
    "#scale path { fill: none; stroke: #000000; stroke-width: 1.5 }\n"
    "#fit { cursor: pointer } #fit rect { fill: #F0F0F0; stroke: #999999 }\n"
    "#fit text { font-size: 11px; text-anchor: middle }\n"
    "text { font-family: sans-serif; font-size: 12px }\n"
    "</style>\n";

}  // namespace

std::string AsWritten(double value, char separator) {
  char text[kCoordinateRoom];
  // The string is built from what FormatCoordinate returns, so the buffer needs no terminator.
  return std::string(text, FormatCoordinate(value, separator, text));
}

const char* ToolColour(std::uint32_t tool) {
  // Taking 1 from an unsigned 0 would wrap round to a huge number, so 0 gets the first colour
  // directly.
  if (tool == 0) return kPalette[0];
  return kPalette[(tool - 1) % std::size(kPalette)];
}

// The dash moves on each time the 24 colours are used up: tools 1 to 24 are solid, and tool 25 has
// the first colour again with dash "6 2". With 4 dashes there are 96 different looks, and tool 97
// is drawn like tool 1.
const char* ToolDash(std::uint32_t tool) {
  if (tool == 0) return kDashes[0];
  return kDashes[(tool - 1) / std::size(kPalette) % std::size(kDashes)];
}

void WritePreviewSvg(const PreviewPicture& picture, ByteSink& sink) {
  const DrawnBox box = ExtentsOf(picture);
  // A picture with nothing to measure gives a box of zeros and a scale of 1, so the page still
  // gets its frame, controls and legend.
  const PageMap page(box);
  sink.Write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
      PageNumber(kPageWidth) + "\" height=\"" + PageNumber(kPageHeight) + "\" viewBox=\"0 0 " +
      PageNumber(kPageWidth) + " " + PageNumber(kPageHeight) + "\">\n" + kStyle +
      "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n" +
      // The drawing stays in its view: long texts and zoomed lines do not run under the
      // legend.
      "<clipPath id=\"drawing\"><rect x=\"" + PageNumber(kViewLeft) + "\" y=\"" +
      PageNumber(kViewTop) + "\" width=\"" + PageNumber(kViewRight - kViewLeft) + "\" height=\"" +
      PageNumber(kViewBottom - kViewTop) + "\"/></clipPath>\n<rect class=\"frame\" x=\"" +
      PageNumber(kViewLeft) + "\" y=\"" + PageNumber(kViewTop) + "\" width=\"" +
      PageNumber(kViewRight - kViewLeft) + "\" height=\"" + PageNumber(kViewBottom - kViewTop) +
      "\" fill=\"none\" stroke=\"#DDDDDD\"/>\n<g clip-path=\"url(#drawing)\">\n"
      "<g id=\"view\" data-view=\"" +
      PageNumber(kViewLeft) + " " + PageNumber(kViewTop) + " " + PageNumber(kViewRight) + " " +
      PageNumber(kViewBottom) + "\">\n");
  // Later elements cover earlier ones in SVG, so the outline goes first and the hole marks lie
  // over it.
  const std::uint64_t simplified = WriteOutline(picture.outline, page, sink);
  MarksDrawn drawn = WriteHoleMarks(picture, page, sink);
  // Closes the view but not the clipped group around it: the screen marks that follow do not zoom
  // with the drawing, yet are still cut off at the frame.
  sink.Write("</g>\n");
  WriteScreenMarks(picture, page, drawn, sink);
  // Ends the clipping before the controls and the legend, which lie outside the view's rectangle
  // and would be hidden by it.
  sink.Write("</g>\n");
  WriteControls(picture, page, sink);
  WriteLegend(picture, PictureLines(picture, box, drawn, simplified), sink);
  // Inside CDATA the script's < and & need no escaping, but the script must not contain the
  // sequence that ends the section.
  sink.Write(std::string("<script type=\"text/javascript\"><![CDATA[") + kPreviewScript +
             "]]></script>\n</svg>\n");
}

}  // namespace velunor
