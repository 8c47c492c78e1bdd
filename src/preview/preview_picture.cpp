#include "preview/preview_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "numbers/coordinate.h"
#include "preview/xml_text.h"

namespace velunor {
namespace {

// The page, in CSS pixels: A4 landscape at 96 per inch, the drawing on the left, the legend on the
// right.
constexpr double kWidth = 1123, kHeight = 794;
constexpr double kMargin = 24, kLegendWidth = 300;
constexpr double kDrawingWidth = kWidth - kLegendWidth - 2 * kMargin;
constexpr double kDrawingHeight = kHeight - 2 * kMargin;
constexpr double kSmallestHole = 2.5;  // radius on the page, so that every hole shows
constexpr std::size_t kSegmentsPerPath = 10'000;

// The Okabe-Ito palette without its black, which is the outline's neighbour: told apart also with
// the common kinds of colour blindness.
constexpr const char* kPalette[] = {"#E69F00", "#0072B2", "#009E73", "#D55E00",
                                    "#56B4E9", "#CC79A7", "#F0E442"};

// Where the drawing's x and y go on the page: scaled to fit, y upwards.
class PageMap {
 public:
  explicit PageMap(const PreviewPicture& picture) {
    const auto take = [&](double x, double y, double r) {
      if (!std::isfinite(x) || !std::isfinite(y)) return;
      low_x_ = std::min(low_x_, x - r), high_x_ = std::max(high_x_, x + r);
      low_y_ = std::min(low_y_, y - r), high_y_ = std::max(high_y_, y + r);
    };
    for (const OutlinePoint& p : picture.outline.points) take(p.x, p.y, 0);
    for (const PreviewHole& h : picture.holes) take(h.x, h.y, std::fabs(h.d) / 2);
    for (const PreviewLeftOut& h : picture.left_out) take(h.x, h.y, std::fabs(h.d) / 2);
    if (picture.drill_path) take(0, 0, 0);
    if (low_x_ > high_x_) low_x_ = high_x_ = low_y_ = high_y_ = 0;
    const double width = high_x_ - low_x_, height = high_y_ - low_y_;
    const double scale_x = width > 0 ? kDrawingWidth / width : 1;
    const double scale_y = height > 0 ? kDrawingHeight / height : 1;
    scale_ = std::min(scale_x, scale_y);
    if (!std::isfinite(scale_) || scale_ <= 0) scale_ = 1;
    // Centred in the drawing's part of the page.
    offset_x_ = kMargin + (kDrawingWidth - width * scale_) / 2;
    offset_y_ = kMargin + (kDrawingHeight - height * scale_) / 2;
  }
  double X(double x) const { return offset_x_ + (x - low_x_) * scale_; }
  double Y(double y) const { return offset_y_ + (high_y_ - y) * scale_; }
  double Length(double length) const { return length * scale_; }

 private:
  double low_x_ = std::numeric_limits<double>::infinity(), high_x_ = -low_x_;
  double low_y_ = low_x_, high_y_ = -low_x_;
  double scale_ = 1, offset_x_ = 0, offset_y_ = 0;
};

// A page coordinate to a hundredth of a pixel. Most of a preview's bytes are these numbers: they
// are written as whole hundredths, a tenth of the time printf takes for them.
std::string Number(double value) {
  if (!std::isfinite(value)) value = 0;
  char text[64];
  if (std::fabs(value) >= 1e15) {
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
  }
  const long long hundredths = std::llround(value * 100);
  const unsigned long long magnitude = hundredths < 0 ? -hundredths : hundredths;
  char* end = text;
  if (hundredths < 0) *end++ = '-';
  end = std::to_chars(end, text + sizeof text, magnitude / 100).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + magnitude % 100 / 10);
  *end++ = static_cast<char>('0' + magnitude % 10);
  return std::string(text, end);
}

void WriteOutline(const Outline& outline, const PageMap& page, ByteSink& sink) {
  std::string path;
  std::size_t segments = 0;
  const auto flush = [&] {
    if (path.empty()) return;
    sink.Write("<path class=\"outline\" d=\"" + path + "\"/>\n");
    path.clear();
    segments = 0;
  };
  std::uint32_t start = 0;
  for (const std::uint32_t end : outline.ends) {
    for (std::uint32_t i = start; i < end; ++i) {
      const OutlinePoint& p = outline.points[i];
      path += i == start ? 'M' : 'L';
      path += Number(page.X(p.x));
      path += ' ';
      path += Number(page.Y(p.y));
    }
    segments += end - start;
    start = end;
    if (segments >= kSegmentsPerPath) flush();
  }
  flush();
  for (const OutlineText& text : outline.texts) {
    const double size = page.Length(text.height);
    if (size < 1) continue;  // too small to read
    sink.Write("<text class=\"drawing-text\" x=\"" + Number(page.X(text.at.x)) + "\" y=\"" +
               Number(page.Y(text.at.y)) + "\" font-size=\"" + Number(size) +
               "\" transform=\"rotate(" + Number(-text.degrees) + " " + Number(page.X(text.at.x)) +
               " " + Number(page.Y(text.at.y)) + ")\">" + XmlText(text.text) + "</text>\n");
  }
}

// A name as a tooltip shows it: whole up to a few lines' length, then cut at a character's start
// with an ellipsis, so that a hostile name cannot make the picture grow with each hole.
std::string TooltipText(std::string_view name) {
  constexpr std::size_t kLongest = 256;
  if (name.size() <= kLongest) return std::string(name);
  std::size_t cut = kLongest;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return std::string(name.substr(0, cut)) + "\u2026";
}

void WriteHoles(const PreviewPicture& picture, const PageMap& page, ByteSink& sink) {
  if (picture.drill_path && !picture.holes.empty()) {
    std::string points = Number(page.X(0)) + "," + Number(page.Y(0));
    for (const PreviewHole& h : picture.holes)
      points += " " + Number(page.X(h.x)) + "," + Number(page.Y(h.y));
    sink.Write("<polyline class=\"path\" points=\"" + points + "\"/>\n");
  }
  for (const PreviewLeftOut& h : picture.left_out) {
    sink.Write("<circle class=\"left-out\" cx=\"" + Number(page.X(h.x)) + "\" cy=\"" +
               Number(page.Y(h.y)) + "\" r=\"" +
               Number(std::max(kSmallestHole, page.Length(std::fabs(h.d) / 2))) + "\"><title>" +
               XmlText(h.why) + "</title></circle>\n");
  }
  for (const PreviewHole& h : picture.holes) {
    const double x = page.X(h.x), y = page.Y(h.y);
    // A circle written with a negative radius, as the window writes it, is as large as its length.
    const double r = std::max(kSmallestHole, page.Length(std::fabs(h.d) / 2));
    // A hole concentric with a smaller one is a ring of its tool's colour: the smaller one shows.
    const std::string colour(ToolColour(h.tool));
    const std::string paint =
        h.concentric ? "fill=\"none\" stroke=\"" + colour + "\"" : "fill=\"" + colour + "\"";
    sink.Write(
        std::string("<circle class=\"") + (h.concentric ? "hole concentric" : "hole") + "\" cx=\"" +
        Number(x) + "\" cy=\"" + Number(y) + "\" r=\"" + Number(r) + "\" " + paint + "><title>" +
        XmlText(std::to_string(h.row) + ": x " + AsWritten(h.x, picture.separator) + ", y " +
                AsWritten(h.y, picture.separator) + ", d " + AsWritten(h.d, picture.separator) +
                (h.layer.empty() ? "" : ", " + TooltipText(h.layer))) +
        "</title></circle>\n<text class=\"row\" x=\"" + Number(x + r + 1) + "\" y=\"" +
        Number(y - r - 1) + "\">" + std::to_string(h.row) + "</text>\n");
  }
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
    const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const double letter = lead < 0xE0 ? 6.2 : 12;
    if (used + letter > width && at > start) {
      const std::size_t end = blank != std::string::npos ? blank : at;
      lines.push_back(text.substr(start, end - start));
      start = blank != std::string::npos ? blank + 1 : at;
      blank = std::string::npos;
      at = start;
      used = 0;
      continue;
    }
    if (text[at] == ' ') blank = at;
    used += letter;
    at += size;
  }
  lines.push_back(text.substr(start));
  return lines;
}

void WriteLegend(const PreviewPicture& picture, ByteSink& sink) {
  const double left = kWidth - kLegendWidth;
  double y = kMargin + 14;
  sink.Write("<g class=\"legend\">\n<rect x=\"" + Number(left - 8) + "\" y=\"" + Number(kMargin) +
             "\" width=\"" + Number(kLegendWidth - kMargin + 8) + "\" height=\"" +
             Number(kHeight - 2 * kMargin) + "\" fill=\"#FFFFFF\" stroke=\"#999999\"/>\n");
  const auto line = [&](const std::string& text, const char* colour) {
    if (colour != nullptr) {
      sink.Write("<circle cx=\"" + Number(left + 6) + "\" cy=\"" + Number(y - 4) +
                 "\" r=\"5\" fill=\"" + colour + "\"/>\n");
    }
    const double indent = colour != nullptr ? 16 : 0;
    for (const std::string& part : Wrapped(text, kLegendWidth - kMargin - indent)) {
      sink.Write("<text x=\"" + Number(left + indent) + "\" y=\"" + Number(y) + "\">" +
                 XmlText(part) + "</text>\n");
      y += 16;
    }
  };
  for (const std::string& text : picture.legend) line(text, nullptr);
  for (std::size_t tool = 0; tool < picture.tool_lines.size(); ++tool) {
    line(picture.tool_lines[tool], ToolColour(static_cast<std::uint32_t>(tool + 1)));
  }
  if (!picture.outline_cut.empty()) line(picture.outline_cut, nullptr);
  sink.Write("</g>\n");
}

}  // namespace

std::string AsWritten(double value, char separator) {
  char text[kCoordinateRoom];
  return std::string(text, FormatCoordinate(value, separator, text));
}

const char* ToolColour(std::uint32_t tool) {
  if (tool == 0) return kPalette[0];
  return kPalette[(tool - 1) % std::size(kPalette)];
}

void WritePreviewSvg(const PreviewPicture& picture, ByteSink& sink) {
  const PageMap page(picture);
  sink.Write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
      Number(kWidth) + "\" height=\"" + Number(kHeight) + "\" viewBox=\"0 0 " + Number(kWidth) +
      " " + Number(kHeight) +
      "\">\n<style type=\"text/css\">\n"
      ".outline { fill: none; stroke: #808080; stroke-width: 0.75; stroke-linecap: round; "
      "stroke-linejoin: round; vector-effect: non-scaling-stroke }\n"
      ".drawing-text { fill: #808080; font-family: sans-serif }\n"
      ".hole { stroke: #000000; stroke-width: 0.5 }\n"
      ".hole.concentric { stroke-width: 1.5 }\n"
      ".left-out { fill: none; stroke: #C00000; stroke-width: 1; stroke-dasharray: 3 2 }\n"
      ".path { fill: none; stroke: #202020; stroke-width: 0.6; stroke-dasharray: 6 3 }\n"
      ".row { font-family: sans-serif; font-size: 8px; fill: #000000 }\n"
      "text { font-family: sans-serif; font-size: 12px }\n"
      "</style>\n<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n"
      // The drawing stays on its part of the page: long texts do not run under the legend.
      "<clipPath id=\"drawing\"><rect width=\"" +
      Number(kWidth - kLegendWidth - 8) + "\" height=\"" + Number(kHeight) +
      "\"/></clipPath>\n<g clip-path=\"url(#drawing)\">\n");
  WriteOutline(picture.outline, page, sink);
  WriteHoles(picture, page, sink);
  sink.Write("</g>\n");
  WriteLegend(picture, sink);
  sink.Write("</svg>\n");
}

}  // namespace velunor
