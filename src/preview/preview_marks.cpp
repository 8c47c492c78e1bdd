#include "preview/preview_marks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include "preview/xml_text.h"

namespace velunor {
namespace {

// The smallest radius a circle not taken is drawn at, in pixels, so that it shows.
constexpr double kSmallestLeftOut = 2.5;

// A name as a tooltip shows it: whole up to a few lines' length, then cut at a character's start
// with an ellipsis, so that a hostile name cannot make the picture grow with each hole.
std::string TooltipText(std::string_view name) {
  constexpr std::size_t kLongest = 256;
  if (name.size() <= kLongest) return std::string(name);
  std::size_t cut = kLongest;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return std::string(name.substr(0, cut)) + "\u2026";
}

std::string Tooltip(const PreviewHole& h, char separator) {
  return XmlText(std::to_string(h.row) + ": x " + AsWritten(h.x, separator) + ", y " +
                 AsWritten(h.y, separator) + ", d " + AsWritten(h.d, separator) +
                 (h.layer.empty() ? "" : ", " + TooltipText(h.layer)));
}

void WritePath(const PreviewPicture& picture, const PageMap& page, ByteSink& sink) {
  if (!picture.drill_path || picture.holes.empty()) return;
  std::string points = PageNumber(page.X(0)) + "," + PageNumber(page.Y(0));
  for (const PreviewHole& h : picture.holes)
    points += " " + PageNumber(page.X(h.x)) + "," + PageNumber(page.Y(h.y));
  sink.Write("<polyline class=\"path\" points=\"" + points + "\"/>\n");
}

void WriteLeftOut(const PreviewPicture& picture, const PageMap& page, ByteSink& sink) {
  for (const PreviewLeftOut& h : picture.left_out) {
    sink.Write("<circle class=\"left-out\" cx=\"" + PageNumber(page.X(h.x)) + "\" cy=\"" +
               PageNumber(page.Y(h.y)) + "\" r=\"" +
               PageNumber(std::max(kSmallestLeftOut, page.Length(std::fabs(h.d) / 2))) +
               "\"><title>" + XmlText(h.why) + "</title></circle>\n");
  }
}

// Each hole drawn in full as a ring at its true size, the largest first.
void WriteRings(const PreviewPicture& picture, const PageMap& page, ByteSink& sink) {
  const std::size_t detailed = std::min(picture.holes.size(), kMostDetailedHoles);
  std::vector<std::uint32_t> by_size(detailed);
  std::iota(by_size.begin(), by_size.end(), 0u);
  std::ranges::stable_sort(by_size, std::greater<>(),
                           [&](std::uint32_t i) { return std::fabs(picture.holes[i].d); });
  for (const std::uint32_t i : by_size) {
    const PreviewHole& h = picture.holes[i];
    std::string classes = "hole";
    if (h.concentric) classes += " concentric";
    if (h.hidden) classes += " hidden";
    const std::string colour(ToolColour(h.tool));
    const std::string dash(ToolDash(h.tool));
    // A circle written with a negative radius, as the window writes it, is as large as its length.
    sink.Write("<circle class=\"" + classes + "\" cx=\"" + PageNumber(page.X(h.x)) + "\" cy=\"" +
               PageNumber(page.Y(h.y)) + "\" r=\"" + PageNumber(page.Length(std::fabs(h.d) / 2)) +
               "\" fill=\"" + colour + "\" stroke=\"" + colour + "\"" +
               (dash.empty() ? "" : " stroke-dasharray=\"" + dash + "\"") + "><title>" +
               Tooltip(h, picture.separator) + "</title></circle>\n");
  }
}

// The centre marks: for each tool (and hollow ones for hidden holes) one path of dots, each a
// subpath of no length that its round caps draw as a dot of the stroke's width, whatever the zoom;
// the largest tool's first, so that a smaller hole's dot lies on that of a ring around it.
MarksDrawn WriteCentres(const PreviewPicture& picture, const PageMap& page, ByteSink& sink) {
  MarksDrawn drawn;
  std::map<std::pair<std::uint32_t, bool>, std::string, std::greater<>> dots;  // tool, hidden
  for (const PreviewHole& h : picture.holes) {
    std::string& d = dots[{h.tool, h.hidden}];
    d += "M" + PageNumber(page.X(h.x)) + " " + PageNumber(page.Y(h.y)) + "h0";
    drawn.hidden += h.hidden;
  }
  for (const auto& [key, d] : dots) {
    const auto [tool, hidden] = key;
    sink.Write(std::string("<path class=\"centre") + (hidden ? " hidden" : "") + "\" stroke=\"" +
               ToolColour(tool) + "\" d=\"" + d + "\"/>\n");
    if (hidden) sink.Write("<path class=\"centre-hollow\" d=\"" + d + "\"/>\n");
  }
  return drawn;
}

// Where labels lie on the page, to tell whether a new one would overlap one placed before.
class LabelPlaces {
 public:
  struct Box {
    double left, top, right, bottom;
  };
  bool Free(const Box& box) const {
    for (int cx = Cell(box.left); cx <= Cell(box.right); ++cx) {
      for (int cy = Cell(box.top); cy <= Cell(box.bottom); ++cy) {
        const auto it = cells_.find(Key(cx, cy));
        if (it == cells_.end()) continue;
        for (const Box& other : it->second) {
          if (box.left < other.right && other.left < box.right && box.top < other.bottom &&
              other.top < box.bottom) {
            return false;
          }
        }
      }
    }
    return true;
  }
  void Take(const Box& box) {
    for (int cx = Cell(box.left); cx <= Cell(box.right); ++cx) {
      for (int cy = Cell(box.top); cy <= Cell(box.bottom); ++cy) cells_[Key(cx, cy)].push_back(box);
    }
  }

 private:
  static int Cell(double at) { return static_cast<int>(std::floor(at / 32)); }
  static long long Key(int x, int y) {
    return (static_cast<long long>(x) << 32) ^ (y & 0xFFFFFFFF);
  }
  std::unordered_map<long long, std::vector<Box>> cells_;
};

void WriteLabels(const PreviewPicture& picture, const PageMap& page, MarksDrawn& drawn,
                 ByteSink& sink) {
  constexpr double kDigit = 4.9, kHeight = 8;  // of an 8 px sans-serif row number
  LabelPlaces places;
  sink.Write("<g id=\"labels\">\n");
  for (std::size_t i = 0; i < picture.holes.size(); ++i) {
    const PreviewHole& h = picture.holes[i];
    const double r = std::max(2.5, page.Length(std::fabs(h.d) / 2) * std::sqrt(0.5));
    const std::string text = std::to_string(h.row);
    const double x = page.X(h.x) + r + 1, y = page.Y(h.y) - r - 1;
    const LabelPlaces::Box box{x, y - kHeight, x + kDigit * static_cast<double>(text.size()), y};
    const bool in_view = box.left >= kViewLeft && box.right <= kViewRight && box.top >= kViewTop &&
                         box.bottom <= kViewBottom;
    if (i >= kMostDetailedHoles || !in_view || !places.Free(box)) {
      ++drawn.labels_left_out;
      continue;
    }
    places.Take(box);
    sink.Write("<text class=\"row\" x=\"" + PageNumber(x) + "\" y=\"" + PageNumber(y) + "\">" +
               text + "</text>\n");
  }
  sink.Write("</g>\n");
}

// A mark of an origin at `x`, `y` (in the coordinates written), named `name`: a cross where it
// lies in view, else an arrow at the edge of the view that points to it. The script moves it.
void WriteOrigin(double x, double y, const std::string& name, const PageMap& page, ByteSink& sink) {
  const double px = page.X(x), py = page.Y(y);
  const double cx = std::clamp(px, kViewLeft + 10, kViewRight - 10);
  const double cy = std::clamp(py, kViewTop + 10, kViewBottom - 10);
  const bool inside = cx == px && cy == py;
  // The name on the side of the mark toward the middle of the view, so that it stays in view.
  const bool right = cx > (kViewLeft + kViewRight) / 2, top = cy < (kViewTop + kViewBottom) / 2;
  const double degrees = std::atan2(py - cy, px - cx) * 180 / 3.14159265358979323846;
  sink.Write("<g class=\"origin\" data-x=\"" + PageNumber(px) + "\" data-y=\"" + PageNumber(py) +
             "\" transform=\"translate(" + PageNumber(cx) + " " + PageNumber(cy) +
             ")\">\n<path class=\"cross\" d=\"M-7 0H7M0 -7V7\"" +
             (inside ? "" : " visibility=\"hidden\"") +
             "/>\n<path class=\"arrow\" d=\"M8 0L-4 -5L-4 5Z\" transform=\"rotate(" +
             PageNumber(degrees) + ")\"" + (inside ? " visibility=\"hidden\"" : "") +
             "/>\n<text x=\"" + (right ? "-10" : "10") + "\" y=\"" + (top ? "16" : "-8") +
             "\" text-anchor=\"" + (right ? "end" : "start") + "\">" + XmlText(name) +
             "</text>\n</g>\n");
}

}  // namespace

MarksDrawn WriteHoleMarks(const PreviewPicture& picture, const PageMap& page, ByteSink& sink) {
  WritePath(picture, page, sink);
  WriteLeftOut(picture, page, sink);
  WriteRings(picture, page, sink);
  return WriteCentres(picture, page, sink);
}

void WriteScreenMarks(const PreviewPicture& picture, const PageMap& page, MarksDrawn& drawn,
                      ByteSink& sink) {
  WriteLabels(picture, page, drawn, sink);
  sink.Write("<g id=\"origins\">\n");
  const auto& say = picture.translate;
  const bool work_origin = picture.drawing_origin_x != 0 || picture.drawing_origin_y != 0;
  if (work_origin) WriteOrigin(0, 0, say(Message(Translatable("work origin"))), page, sink);
  WriteOrigin(picture.drawing_origin_x, picture.drawing_origin_y,
              say(Message(Translatable("0,0 of the drawing"))), page, sink);
  sink.Write("</g>\n");
}

}  // namespace velunor
