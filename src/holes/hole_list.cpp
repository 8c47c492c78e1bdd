#include "holes/hole_list.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "holes/drill_path.h"
#include "holes/plain_list_on_two_threads.h"
#include "holes/repeated_holes.h"
#include "holes/tools.h"
#include "numbers/decimal_rounding.h"

namespace velunor {
namespace {

bool Has(const std::vector<Column>& columns, Column column) {
  return std::ranges::count(columns, column) > 0;
}

// What the HEADER says wrongly or not at all, and what the user can do about it.
const char* CauseOf(const DrawingUnits& units) {
  if (units.insunits_text.empty()) {
    return Translatable("the drawing states no unit ($INSUNITS is not set)");
  }
  if (units.insunits == 0)
    return Translatable("the drawing states no unit ($INSUNITS is 0, unitless)");
  return Translatable("the drawing's unit is not known ($INSUNITS %s: %s)");
}
const char* AdviceFor(const DrawingUnits& units) {
  if (units.insunits != 0) return nullptr;  // a unit can be assumed only where none is stated
  switch (units.measurement) {
    case 0:
      return Translatable(
          "its $MEASUREMENT says imperial: give --assume-units=in if its lengths are inches");
    case 1:
      return Translatable(
          "its $MEASUREMENT says metric: give --assume-units=mm if its lengths are millimetres");
    default: return Translatable("give --assume-units=UNIT with the unit of its lengths");
  }
}

}  // namespace

HoleScanNeeds HoleListOptions::Needs() const {
  const bool text = Has(columns, Column::kLayer) || Has(columns, Column::kHandle) ||
                    !layers.empty() || !exclude_layers.empty();
  return {shapes, points, text, Has(columns, Column::kHandle), true, true};
}

bool HoleListOptions::NumbersTools() const {
  return Has(columns, Column::kTool) || hole_table || drill_order;
}

bool HoleListOptions::HoldsHoles() const { return !keep_repeats || NumbersTools(); }

const char* UnitNotKnown::Format(bool with_advice) {
  return with_advice ? Translatable("%s, so its lengths cannot be converted: %s")
                     : Translatable("%s, so its lengths cannot be converted");
}

UnitNotKnown::UnitNotKnown(const DrawingUnits& units)
    : UnitNotKnown(CauseOf(units), units, AdviceFor(units)) {}

UnitNotKnown::UnitNotKnown(const char* cause, const DrawingUnits& units, const char* advice)
    : MessageError(
          Message(Format(advice != nullptr),
                  Message(cause, units.insunits_text, DescribeUnitCode(units.insunits)).English(),
                  advice != nullptr ? advice : "")),
      cause_(cause),
      written_(units.insunits_text),
      code_description_(DescribeUnitCode(units.insunits)),
      advice_(advice) {}

HoleListJob::HoleListJob(ByteSink& sink, char separator, const HoleListOptions& holes,
                         unsigned threads)
    : holes_(holes), threads_(threads), output_(HoleOutputFor(holes, sink, separator)) {}

void HoleListJob::Observe(WrittenRows* rows) {
  if (rows != nullptr) output_ = RecordedAlso(std::move(output_), *rows);
}

void HoleListJob::Start(const DrawingUnits& units) {
  std::optional<LengthUnit> drawing_unit = UnitOfDrawing(units.insunits);
  if (units.insunits == 0 && holes_.assumed_unit) drawing_unit = holes_.assumed_unit;
  if (holes_.unit) {
    if (!drawing_unit) throw UnitNotKnown(units);
    length_ratio_ = LengthRatio(*drawing_unit, *holes_.unit);
  }
  report_.unit = holes_.unit ? holes_.unit : drawing_unit;
  if (holes_.HoldsHoles()) held_.emplace(Has(holes_.columns, Column::kHandle));
  output_->Begin();
}

bool HoleListJob::Wants(std::string_view layer) const {
  if (!holes_.layers.empty() && !holes_.layers.Matches(layer)) return false;
  return holes_.exclude_layers.empty() || !holes_.exclude_layers.Matches(layer);
}

std::optional<WrittenNumbers> HoleListJob::Converted(const FoundHole& hole, HoleFate& fate) const {
  PlacedCircle row = hole.circle;
  if (length_ratio_) {
    for (double* length : {&row.x, &row.y, &row.z, &row.r}) {
      *length = ScaledByRatio(*length, *length_ratio_);
    }
  }
  // One rule with and without a unit: every length written, the diameter too, is a number.
  if (!std::isfinite(row.x) || !std::isfinite(row.y) || !std::isfinite(row.z) ||
      !std::isfinite(2 * row.r)) {
    fate = HoleFate::kOutOfRange;
    return std::nullopt;
  }
  WrittenNumbers numbers{row.x, row.y, row.z, row.r, 2 * row.r};
  if (holes_.digits) {
    for (double* number : {&numbers.x, &numbers.y, &numbers.z, &numbers.r, &numbers.d}) {
      *number = RoundToDecimals(*number, *holes_.digits);
    }
  }
  // A radius too small for the unit or the decimals; a drill mark has none.
  if (numbers.d == 0 && hole.shape != kPointShape) {
    fate = HoleFate::kFlattened;
    return std::nullopt;
  }
  return numbers;
}

void HoleListJob::NotTaken(const PlacedCircle& circle, HoleFate why) {
  // Where the list writes converted lengths, the picture shows them so too.
  PlacedCircle row = circle;
  if (length_ratio_) {
    for (double* length : {&row.x, &row.y, &row.r})
      *length = ScaledByRatio(*length, *length_ratio_);
  }
  output_->NotTaken(row.x, row.y, 2 * row.r, why);
}

HoleFate HoleListJob::Write(const FoundHole& hole) {
  if (hole.hidden && holes_.visible_only) {
    NotTaken(hole.circle, HoleFate::kHidden);
    return HoleFate::kHidden;
  }
  HoleFate fate = HoleFate::kWritten;
  const std::optional<WrittenNumbers> numbers = Converted(hole, fate);
  if (!numbers) {
    if (fate == HoleFate::kFlattened) NotTaken(hole.circle, HoleFate::kFlattened);
    return fate;
  }
  if (held_) {
    held_->Add(*numbers, hole);
  } else {
    const WrittenNumbers& n = *numbers;
    output_->Hole({n.x, n.y, n.z, n.r, n.d, hole.shape, hole.layer, hole.handle, 0});
    report_.hidden += hole.hidden;
  }
  return HoleFate::kWritten;
}

std::uint64_t HoleListJob::Finish() {
  if (!held_) return 0;
  // A plain CSV list may be written on two threads; any other output (a recorded one too, told of
  // the rows in order) on this one.
  HoleCsvWriter* const plain_csv = output_->PlainCsv();
  const bool plain = !holes_.NumbersTools() && !holes_.keep_repeats;
  if (plain && threads_ > 1 && plain_csv != nullptr) {
    if (const auto written = WritePlainListOnTwoThreads(*held_, holes_.tolerance, *plain_csv)) {
      report_.hidden += written->hidden;
      return written->repeats;
    }
  }
  const GrowingList<WrittenNumbers>& numbers = held_->numbers();
  const std::vector<bool> repeated = holes_.keep_repeats ? std::vector<bool>(numbers.size())
                                                         : FindRepeats(numbers, holes_.tolerance);
  std::vector<std::uint32_t> kept;
  for (std::uint32_t hole = 0; hole < numbers.size(); ++hole) {
    if (repeated[hole]) {
      const WrittenNumbers& n = numbers[hole];
      output_->NotTaken(n.x, n.y, n.d, HoleFate::kRepeated);
      continue;
    }
    kept.push_back(hole);
    report_.hidden += held_->hidden(hole);
  }
  WriteHeld(kept);
  return numbers.size() - kept.size();
}

void HoleListJob::WriteHeld(const std::vector<std::uint32_t>& kept) {
  const bool numbered = holes_.NumbersTools();
  Tools tools;
  if (numbered) {
    std::vector<double> diameters;
    for (const std::uint32_t hole : kept) diameters.push_back(held_->numbers()[hole].d);
    tools = NumberTools(diameters, holes_.tolerance);
    report_.tools = tools.tools.size();
  }
  std::vector<std::uint32_t> order(kept.size());  // places in `kept`
  std::iota(order.begin(), order.end(), 0u);
  if (holes_.drill_order) order = DrillOrder(kept, tools.of);
  if (!output_->TakesHoles()) {
    for (std::uint32_t tool = 0; tool < tools.tools.size(); ++tool) {
      output_->Tool(tool + 1, tools.tools[tool].diameter, tools.tools[tool].holes);
    }
    return;
  }
  for (const std::uint32_t at : order) {
    output_->Hole(held_->Line(kept[at], numbered ? tools.of[at] : 0));
  }
}

std::vector<std::uint32_t> HoleListJob::DrillOrder(const std::vector<std::uint32_t>& kept,
                                                   const std::vector<std::uint32_t>& tool_of) {
  const auto point_of = [&](std::uint32_t at) {
    const WrittenNumbers& n = held_->numbers()[kept[at]];
    return Point2{n.x, n.y};
  };
  // The holes of each tool, in file order; tools are numbered from 1.
  const std::uint32_t tools = tool_of.empty() ? 0 : *std::ranges::max_element(tool_of);
  std::vector<std::vector<std::uint32_t>> by_tool(tools + 1);
  for (std::uint32_t at = 0; at < kept.size(); ++at) by_tool[tool_of[at]].push_back(at);
  std::vector<std::uint32_t> order, drawn_order;
  Point2 start{}, drawn_start{};
  double travel = 0, travel_as_drawn = 0;
  for (const std::vector<std::uint32_t>& holes : by_tool) {
    if (holes.empty()) continue;
    std::vector<Point2> points;
    for (const std::uint32_t at : holes) points.push_back(point_of(at));
    std::vector<std::uint32_t> drawn(holes.size());
    std::iota(drawn.begin(), drawn.end(), 0u);
    travel_as_drawn += PathLength(points, drawn_start, drawn);
    drawn_start = points.back();
    drawn_order.insert(drawn_order.end(), holes.begin(), holes.end());
    const std::vector<std::uint32_t> path = ShortPath(points, start);
    travel += PathLength(points, start, path);
    for (const std::uint32_t k : path) order.push_back(holes[k]);
    start = points[path.back()];
  }
  // The drill order is never longer than the drawing's own.
  if (travel_as_drawn < travel) {
    order = std::move(drawn_order);
    travel = travel_as_drawn;
  }
  report_.travel = travel;
  report_.travel_as_drawn = travel_as_drawn;
  return order;
}

}  // namespace velunor
