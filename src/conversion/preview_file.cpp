/*
 * Builds the picture of a finished conversion and writes it as SVG. While the conversion runs,
 * PictureRecorder gathers the rows written and the shapes not taken, both under one shared limit.
 * WritePreview then reads the drawing a second time for its outline, moves that outline into the
 * frame of the holes, and adds the recorded lists, the circles found in blocks, the legend and the
 * tool lines. The recorder must have heard the whole conversion by then, and it gives up its holes
 * to the picture, so it serves one preview.
 */
#include "conversion/preview_file.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "conversion/convert_dxf_to_csv.h"
#include "drawing/omissions.h"
#include "drawing/outline.h"
#include "holes/units.h"
#include "numbers/saturating.h"
#include "platform/file_sink.h"
#include "text/path_parts.h"

namespace velunor {
namespace {

// The drawing read a second time from where `reader` began, for its outline; for a scan of the
// file as written that counted circles in blocks, with the circles that its references place.
Outline OutlineAgain(const DxfTextReader& reader, const ConversionRequest& request,
                     const Conversion& result) {
  DxfTextReader again;
  if (!again.OpenAgain(reader)) throw PreviewNeedsAFile();
  // Placing the circles of blocks matters only to a flat scan that counted some; otherwise the
  // plain outline is enough.
  if (request.scan != CircleScan::kFlat || result.omitted[HoleFate::kInBlocks] == 0) {
    return ReadOutline(again);
  }
  const HoleScanNeeds needs = request.holes ? request.holes->Needs() : HoleScanNeeds{};
  const EntityKinds kinds{needs.shapes, needs.points};
  return ReadOutline(again, {}, &kinds);
}

// The outline in the frame of the holes written: in their unit, from their origin.
void InFrameOfHoles(Outline& outline, const DrillJobReport& job) {
  // The origin is subtracted after scaling, so it is measured in the unit of the holes written.
  // With scale 25.4 and origin x 10, a point at x 2 lands at 2 * 25.4 - 10 = 40.8.
  const double scale = job.scale;
  const double x0 = job.origin.x, y0 = job.origin.y;
  if (scale == 1 && x0 == 0 && y0 == 0) return;
  const auto place = [&](OutlinePoint& p) { p = {p.x * scale - x0, p.y * scale - y0}; };
  for (OutlinePoint& point : outline.points) place(point);
  for (OutlineText& text : outline.texts) {
    place(text.at);
    // A height, like a diameter below, is a length: it scales but does not shift with the origin.
    text.height *= scale;
  }
  for (CircleInBlock& circle : outline.circles_in_blocks) {
    place(circle.centre);
    circle.d *= scale;
  }
}

// The unit, as the report says it: the drawing's (stated, assumed or given), and the one it was
// converted to.
std::optional<std::string> UnitLine(const ConversionRequest& request, const Conversion& result) {
  const auto& say = request.translate;
  const DrillJobReport& job = result.drill_job;
  if (!job.unit || !request.holes) return std::nullopt;
  const HoleListOptions& holes = *request.holes;
  const LengthUnit& drawing_unit = job.drawing_unit.value_or(*job.unit);
  std::string drawing = say(Message(drawing_unit.name));
  // A unit given in the request wins over an assumed one, and the assumed one is named only where
  // result.insunits is 0.
  if (holes.drawing_unit) {
    drawing = say(Message(Translatable("%s (given)"), drawing));
  } else if (holes.assumed_unit && result.insunits == 0) {
    drawing = say(Message(Translatable("%s (assumed)"), drawing));
  }
  // Units are compared by their insunits, not by their names; equal ones leave out the "converted
  // to" part.
  if (drawing_unit.insunits == job.unit->insunits) {
    return say(Message(Translatable("unit: %s"), drawing));
  }
  return say(
      Message(Translatable("unit: %s converted to %s"), drawing, say(Message(job.unit->name))));
}

// The legend's lines: the file, the holes, the unit, what was left out, and how to read it.
// `unmarked`: the holes and shapes that the picture does not mark, past its limits.
std::vector<std::string> LegendOf(const std::string& name, const ConversionRequest& request,
                                  const Conversion& result, bool any_left_out,
                                  std::uint64_t unmarked) {
  const auto& say = request.translate;
  std::vector<std::string> legend{name};
  legend.push_back(say(Message(
      TranslatablePlural("%s hole written, numbered by row", "%s holes written, numbered by row"),
      result.circles)));
  if (result.drill_job.hidden > 0) {
    legend.push_back(say(Message(Translatable("%s of them on layers that are off or frozen"),
                                 result.drill_job.hidden)));
  }
  if (const std::optional<std::string> unit = UnitLine(request, result)) legend.push_back(*unit);
  for (const HoleFateDescription& kind : kReportedFates) {
    const std::uint64_t count = result.omitted[kind.fate];
    if (count > 0) legend.push_back(say(Message(kind.report, count)));
  }
  if (const std::uint64_t concentric = result.drill_job.concentric; concentric > 0) {
    legend.push_back(say(Message(kConcentricNote, concentric)));
  }
  if (any_left_out) {
    legend.push_back(say(Message(Translatable("dashed red: not taken (its tooltip says why)"))));
  }
  if (request.holes && request.holes->drill_order) {
    legend.push_back(say(Message(Translatable("dashed line: the drill path from the origin"))));
  }
  if (unmarked > 0) {
    legend.push_back(say(Message(TranslatablePlural("%s more hole or shape not marked",
                                                    "%s more holes and shapes not marked"),
                                 unmarked)));
  }
  return legend;
}

// A line for each tool: its name, diameter and count; one line for holes without tools.
std::vector<std::string> ToolLines(const ConversionRequest& request,
                                   const std::vector<PreviewHole>& holes) {
  std::map<std::uint32_t, std::pair<double, std::uint64_t>> tools;
  for (const PreviewHole& hole : holes) {
    // The first hole of a tool sets the diameter shown, and later ones only raise the count. Two
    // holes of tool 1 with d 3 give one entry {3, 2}. The map sorts by tool number, so the line
    // for tool 0, holes without a tool, comes first.
    auto& [diameter, count] = tools.try_emplace(hole.tool, hole.d, 0).first->second;
    ++count;
  }
  std::vector<std::string> lines;
  for (const auto& [tool, drill] : tools) {
    if (tool == 0) {
      lines.push_back(request.translate(Message(Translatable("holes written"))));
    } else {
      lines.push_back(
          request.translate(Message(Translatable("T%s: diameter %s, holes: %s"), tool,
                                    AsWritten(drill.first, request.separator), drill.second)));
    }
  }
  return lines;
}

}  // namespace

void PictureRecorder::Written(double x, double y, double d, std::string_view layer,
                              std::uint32_t tool) {
  // Counted before the limit is checked, so a row's number stays right even when it is not marked.
  // Concentric and Hidden rely on this: if row 1,000,001 goes unmarked, the last hole kept has at
  // most row 1,000,000, and they leave it alone.
  ++rows_;
  if (holes_.size() + left_out_.size() >= kMostMarkedHoles) {
    ++unmarked_;
    return;
  }
  // The set compares with std::less<>, so a layer already known is found from the string_view
  // without building a string.
  auto kept = layers_.find(layer);
  if (kept == layers_.end()) kept = layers_.emplace(layer).first;
  holes_.push_back({rows_, x, y, d, *kept, tool});
}

void PictureRecorder::Coming(std::uint64_t rows) {
  // The inner minimum keeps the unsigned subtraction from wrapping. With 999,990 marks held and 50
  // rows coming, the room is 10, and only 10 more places are reserved.
  const std::uint64_t room =
      kMostMarkedHoles - std::min(kMostMarkedHoles, holes_.size() + left_out_.size());
  holes_.reserve(holes_.size() + static_cast<std::size_t>(std::min(rows, room)));
}

void PictureRecorder::Concentric() {
  // The hole written last, where it is marked at all.
  if (!holes_.empty() && holes_.back().row == rows_) holes_.back().concentric = true;
}

// Must come after Written for the same row and before the next one, as it speaks of the latest
// row.
void PictureRecorder::Hidden() {
  if (!holes_.empty() && holes_.back().row == rows_) holes_.back().hidden = true;
}

// Leaves rows_ alone, since a shape not taken has no row in the output; it still uses up a place
// under the shared limit.
void PictureRecorder::NotTaken(double x, double y, double d, HoleFate why) {
  if (holes_.size() + left_out_.size() >= kMostMarkedHoles) {
    ++unmarked_;
    return;
  }
  // The text stays empty here; WritePreview turns the fate into translated words.
  left_out_.push_back({{x, y, d, {}}, why});
}

PreviewNeedsAFile::PreviewNeedsAFile()
    : MessageError(Message(
          Translatable("a preview needs a SOURCE that can be read twice: a file, not a pipe"))) {}

void WritePreview(const DxfTextReader& reader, const ConversionRequest& request,
                  PictureRecorder& recorder, const Conversion& result, int fd,
                  const std::string& name) {
  PreviewPicture picture;
  picture.outline = OutlineAgain(reader, request, result);
  InFrameOfHoles(picture.outline, result.drill_job);
  picture.holes = std::move(recorder.holes());
  for (const auto& [hole, why] : recorder.left_out()) {
    picture.left_out.push_back(
        {hole.x, hole.y, hole.d, request.translate(Message(DescriptionOf(why).preview))});
  }
  std::uint64_t unmarked = recorder.unmarked();
  if (request.scan == CircleScan::kFlat) {
    const std::string why = request.translate(Message(DescriptionOf(HoleFate::kInBlocks).preview));
    std::uint64_t marked = 0;
    for (const CircleInBlock& circle : picture.outline.circles_in_blocks) {
      // The same limit as in the recorder, now counting these circles too; those that no longer
      // fit are added to `unmarked` below.
      if (picture.left_out.size() + picture.holes.size() >= kMostMarkedHoles) break;
      picture.left_out.push_back({circle.centre.x, circle.centre.y, circle.d, why});
      ++marked;
    }
    // The circles in blocks that the report counts beyond those the outline had room to place.
    const std::uint64_t in_blocks = result.omitted[HoleFate::kInBlocks];
    // With 500 circles counted in blocks and 120 marked, 380 are added. The comparison keeps the
    // unsigned difference from wrapping when more were marked than counted.
    unmarked = SaturatingAdd(unmarked, in_blocks > marked ? in_blocks - marked : 0);
  }
  picture.drill_path = request.holes && request.holes->drill_order;
  picture.translate = request.translate;
  const DrillJobReport& job = result.drill_job;
  if (job.unit) picture.unit = std::string(job.unit->option);
  // Where InFrameOfHoles puts the drawing's own zero point: 0 * scale - origin, so an origin of
  // (10, 5) gives (-10, -5).
  picture.drawing_origin_x = -job.origin.x;
  picture.drawing_origin_y = -job.origin.y;
  picture.separator = request.separator;
  // Made only now, because it needs the final list of shapes left out and the final count of
  // unmarked ones.
  picture.legend =
      LegendOf(NamePart(reader.name()), request, result, !picture.left_out.empty(), unmarked);
  picture.tool_lines = ToolLines(request, picture.holes);
  if (picture.outline.cut) {
    picture.outline_cut =
        request.translate(Message(TranslatablePlural("the outline is cut short: %s segment drawn",
                                                     "the outline is cut short: %s segments drawn"),
                                  picture.outline.segments));
  }
  // The picture is complete before the sink is opened, so a source that cannot be read again
  // throws before anything is written to `fd`.
  FileSink sink(fd, name);
  WritePreviewSvg(picture, sink);
  sink.Flush();
}

}  // namespace velunor
