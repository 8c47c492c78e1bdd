/*
 * Turns the circles found in a drawing into the rows of a hole list or drill job. Start settles
 * unit, origin and drill tolerance in the report; Write then converts, rounds and filters a hole
 * through Take and either sends it straight to the output or holds it. Where no holes are held,
 * parts of the drawing can have their lines made by sinks from Ahead, which TakeAhead adds to the
 * list. Held holes are dealt with in Finish: repeats, concentric holes and holes without a drill
 * are left out as the options say, tools numbered, and WriteHeld writes the rest, in drill order
 * if asked.
 */
#include "holes/hole_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <system_error>
#include <thread>
#include <utility>

#include "holes/concentric_holes.h"
#include "holes/drill_path.h"
#include "holes/job_stages.h"
#include "holes/on_threads.h"
#include "holes/plain_list_on_two_threads.h"
#include "holes/repeated_holes.h"
#include "holes/stock_drills.h"
#include "holes/tools.h"

namespace velunor {
namespace {

bool Has(const std::vector<Column>& columns, Column column) {
  return std::ranges::count(columns, column) > 0;
}

// What the HEADER says wrongly or not at all, and what the user can do about it.
const char* CauseOf(const DrawingUnits& units) {
  // The text is tested before the code, so that a unit not written at all is told apart from a
  // written 0.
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
    // Exporters leave $MEASUREMENT as it was set, whatever the lengths: it names no unit.
    default: return Translatable("give --assume-units=UNIT with the unit of its lengths");
  }
}

}  // namespace

// A layer filter needs the text read even where no layer column is written.
HoleScanNeeds HoleListOptions::Needs() const {
  const bool text = Has(columns, Column::kLayer) || Has(columns, Column::kHandle) ||
                    !layers.empty() || !exclude_layers.empty();
  return {shapes, points, text, Has(columns, Column::kHandle), true, true};
}

// The tools are needed not just for their column: the table, the drill order, the stock drills and
// the formats other than CSV build on them too.
bool HoleListOptions::NumbersTools() const {
  return Has(columns, Column::kTool) || hole_table || drill_order || format != HoleFormat::kCsv ||
         !drills.empty();
}

// Holes go out as they come only if repeats stay, no tool is numbered and concentric holes are not
// left out.
bool HoleListOptions::HoldsHoles() const { return !keep_repeats || NumbersTools() || innermost; }

const char* UnitNotKnown::Format(bool with_advice) {
  return with_advice ? Translatable("%s, so its lengths cannot be converted: %s")
                     : Translatable("%s, so its lengths cannot be converted");
}

UnitNotKnown::UnitNotKnown(const DrawingUnits& units)
    : UnitNotKnown(CauseOf(units), units, AdviceFor(units)) {}

// The cause has placeholders of its own in one of its forms, so it is made into text first and
// then put into the outer message. A null advice picks the form without a second placeholder.
UnitNotKnown::UnitNotKnown(const char* cause, const DrawingUnits& units, const char* advice)
    : MessageError(
          Message(Format(advice != nullptr),
                  Message(cause, units.insunits_text, DescribeUnitCode(units.insunits)).English(),
                  advice != nullptr ? advice : "")),
      cause_(cause),
      written_(units.insunits_text),
      code_description_(DescribeUnitCode(units.insunits)),
      advice_(advice) {}

NoDrillFits::NoDrillFits(const std::vector<ToolLine>& unfitted)
    : MessageError(Message(Translatable("no stock drill fits the holes of %s: give --drills with "
                                        "one, a larger --drill-tolerance, or --unfitted=skip"),
                           DiametersText(unfitted))) {}

// Names the diameters with their hole counts, as in "3.2 (4), 5 (1)". Past ten only the number of
// the others follows: twelve tools end in ", +2".
std::string DiametersText(const std::vector<ToolLine>& tools) {
  constexpr std::size_t kMostNamed = 10;
  std::string text;
  for (std::size_t i = 0; i < tools.size() && i < kMostNamed; ++i) {
    char diameter[64];
    std::snprintf(diameter, sizeof diameter, "%.6g", tools[i].diameter);
    text +=
        (i > 0 ? ", " : "") + std::string(diameter) + " (" + std::to_string(tools[i].holes) + ")";
  }
  if (tools.size() > kMostNamed) text += ", +" + std::to_string(tools.size() - kMostNamed);
  return text;
}

DrillToleranceNotKnown::DrillToleranceNotKnown()
    : MessageError(Message(Translatable(
          "the unit of the stock drills is not known: give --units, or a --drill-tolerance"))) {}

// The output gets the address of report_, whose unit and origin are filled in later, by Start.
HoleListJob::HoleListJob(ByteSink& sink, char separator, const HoleListOptions& holes,
                         unsigned threads, std::string source_name)
    : holes_(holes),
      threads_(threads),
      output_(HoleOutputFor(holes, sink, separator, {std::move(source_name), &report_})) {}

// Must come before Start, which takes plain_csv_ from the output and begins it: the wrapped output
// has to be in place by then.
void HoleListJob::Observe(WrittenRows* rows) {
  if (rows != nullptr) output_ = RecordedAlso(std::move(output_), *rows);
  recorded_ = rows != nullptr;
}

// The order matters: the origin needs the ratio, the drill tolerance needs the report's unit, and
// Begin comes last, when the report has what the output may ask of it.
void HoleListJob::Start(const DrawingUnits& units) {
  const UnitsWritten written = UnitsOf(holes_, units);
  length_ratio_ = written.ratio;
  report_.unit = written.unit;
  report_.drawing_unit = written.drawing_unit;
  // The length written for a drawing length of 1: 25.4 from inches to millimetres, and 1 where
  // nothing is converted.
  report_.scale = written.ratio ? ScaledByRatio(1, *written.ratio) : 1;
  StartOrigin(written.ratio);
  if (!holes_.drills.empty()) StartDrills();
  if (holes_.HoldsHoles()) held_.emplace(Has(holes_.columns, Column::kHandle));
  plain_csv_ = output_->PlainCsv();
  output_->Begin();
}

// An origin of another kind is kept as the options give it. For the lower left and the centre it
// is worked out from the drawn extent, converted first, so that it is in the unit written.
void HoleListJob::StartOrigin(const std::optional<Ratio>& ratio) {
  HoleOrigin& origin = report_.origin;
  origin = holes_.origin;
  if (origin.kind != OriginKind::kLowerLeft && origin.kind != OriginKind::kCenter) return;
  const auto written = [&ratio](double length) {
    return ratio ? ScaledByRatio(length, *ratio) : length;
  };
  // The drawn extent must be set before Start for these two kinds; value() throws if it is not.
  const Extent2& e = drawn_extent_.value();
  report_.drawn_extent =
      Extent2{written(e.min_x), written(e.max_x), written(e.min_y), written(e.max_y)};
  const Extent2& w = *report_.drawn_extent;
  const bool centre = origin.kind == OriginKind::kCenter;
  // The centre is the lower edge and half the width: from 10 to 50 it is 10 + 40 / 2 = 30.
  origin.x = centre ? w.min_x + (w.max_x - w.min_x) / 2 : w.min_x;
  origin.y = centre ? w.min_y + (w.max_y - w.min_y) / 2 : w.min_y;
}

// A tolerance given is taken as a number in the list's own unit, so it works without a known unit.
// The default is in millimetres and has to be converted, which needs one.
void HoleListJob::StartDrills() {
  if (holes_.drill_tolerance) {
    drill_tolerance_ = *holes_.drill_tolerance;
    return;
  }
  if (!report_.unit) throw DrillToleranceNotKnown();
  drill_tolerance_ =
      ScaledByRatio(kDefaultDrillToleranceMm, LengthRatio(*UnitNamed("mm"), *report_.unit));
}

// Converts first and subtracts the origin after, as the origin is in the unit written: 2 inches
// with an origin at 10 mm give 50.8 - 10 = 40.8.
PlacedCircle HoleListJob::Written(const PlacedCircle& circle) const {
  PlacedCircle row = InUnit(circle, length_ratio_);
  row.x -= report_.origin.x;
  row.y -= report_.origin.y;
  return row;
}

bool HoleListJob::Wants(std::string_view layer) const { return Selects(holes_, layer); }

void HoleListJob::NotTaken(const PlacedCircle& circle, HoleFate why) {
  // Where the list writes converted lengths, the picture shows them so too.
  const PlacedCircle row = Written(circle);
  output_->NotTaken(row.x, row.y, 2 * row.r, why);
}

// Decides a hole's fate without changing the job, so the sinks of Ahead can share it. A hidden
// hole that is not wanted is turned away before its numbers are made; the size is judged on the
// rounded numbers, those that would be written. `numbers` may be filled although the fate is not
// kWritten, so callers go by the fate.
HoleFate HoleListJob::Take(const FoundHole& hole, std::optional<WrittenNumbers>& numbers) const {
  if (hole.hidden && holes_.visible_only) return HoleFate::kHidden;
  HoleFate fate = HoleFate::kWritten;
  numbers = RoundedNumbers(Written(hole.circle), holes_.digits, hole.shape == kPointShape, fate);
  if (numbers) fate = SizeFate(holes_, *numbers, hole.shape == kPointShape);
  return fate;
}

namespace {

// Takes a hole taken into the extent of the part.
void TakeInExtent(std::optional<DrillJobReport::Extent>& extent, const WrittenNumbers& n,
                  bool point) {
  // Starts at the first hole and not at zero, which would draw the origin into the extent. Points
  // widen the extent but leave `largest` alone.
  if (!extent) extent = DrillJobReport::Extent{n.x, n.x, n.y, n.y, 0};
  DrillJobReport::Extent& e = *extent;
  e.min_x = std::min(e.min_x, n.x), e.max_x = std::max(e.max_x, n.x);
  e.min_y = std::min(e.min_y, n.y), e.max_y = std::max(e.max_y, n.y);
  if (!point) e.largest = std::max(e.largest, n.d);
}

// The line of a hole written as it comes: tool 0 and not marked concentric, since both are known
// only once the holes are held.
HoleLine LineOf(const WrittenNumbers& n, const FoundHole& hole) {
  return {n.x, n.y, n.z, n.r, n.d, hole.shape, hole.layer, hole.handle, 0, false, hole.hidden};
}

// The holes of a part, their lines made on its thread with a writer alike the list's.
class HoleListAhead final : public HoleSink {
 public:
  HoleListAhead(const HoleListJob& list, const HoleCsvWriter& csv, ByteSink& lines)
      : list_(list), csv_(csv.Alike(lines)) {}

  HoleScanNeeds Needs() const override { return list_.Needs(); }
  void Start(const DrawingUnits&) override {}
  bool Wants(std::string_view layer) const override { return list_.Wants(layer); }
  // Does what the job's own Write does for a hole not held, but counts in this sink's fields, so
  // that parts can run at once without sharing a counter. TakeAhead adds them to the report.
  HoleFate Write(const FoundHole& hole) override {
    std::optional<WrittenNumbers> numbers;
    const HoleFate fate = list_.Take(hole, numbers);
    if (fate != HoleFate::kWritten) return fate;
    TakeInExtent(extent, *numbers, hole.shape == kPointShape);
    csv_->Write(LineOf(*numbers, hole));
    hidden += hole.hidden;
    return HoleFate::kWritten;
  }
  // Repeats and the like are left out only from held holes, and with those Ahead makes no such
  // sink.
  LeftOutAtTheEnd Finish() override { return {}; }

  std::optional<DrillJobReport::Extent> extent;
  std::uint64_t hidden = 0;

 private:
  const HoleListJob& list_;
  std::unique_ptr<HoleCsvWriter> csv_;
};

}  // namespace

HoleFate HoleListJob::Write(const FoundHole& hole) {
  std::optional<WrittenNumbers> numbers;
  const HoleFate fate = Take(hole, numbers);
  if (fate != HoleFate::kWritten) {
    // A hole out of range is not shown to the output; its fate goes back to the caller alone.
    if (fate != HoleFate::kOutOfRange) NotTaken(hole.circle, fate);
    return fate;
  }
  TakeInExtent(report_.extent, *numbers, hole.shape == kPointShape);
  // Hidden holes are counted here only when written at once. Held ones are counted in Finish, when
  // it is known which of them stay.
  if (held_) {
    held_->Add(*numbers, hole);
  } else {
    output_->Hole(LineOf(*numbers, hole));
    report_.hidden += hole.hidden;
  }
  return HoleFate::kWritten;
}

// Gives null where lines cannot be made apart from the list: holes are held, a recorder must be
// told of the rows, or the output is not a plain CSV. Call it after Start, which sets what it
// tests.
std::unique_ptr<HoleSink> HoleListJob::Ahead(ByteSink& lines) const {
  if (held_ || recorded_ || plain_csv_ == nullptr) return nullptr;
  return std::make_unique<HoleListAhead>(*this, *plain_csv_, lines);
}

// `ahead` must be a sink that Ahead made, as the cast does not check it. The lines are appended as
// they are, so the parts have to be handed over in the order of the list.
void HoleListJob::TakeAhead(std::string_view lines, HoleSink& ahead) {
  auto& part = static_cast<HoleListAhead&>(ahead);
  plain_csv_->WriteLinesMadeAlike(lines);
  report_.hidden += part.hidden;
  if (part.extent) {
    const DrillJobReport::Extent& e = *part.extent;
    // Two opposite corners are enough to take in the part's whole extent: (0, 0) and (10, 5) cover
    // all between. They are passed as no points so that the largest diameter counts; for a part of
    // points alone it is 0 and changes nothing.
    TakeInExtent(report_.extent, {e.min_x, e.min_y, 0, 0, e.largest}, false);
    TakeInExtent(report_.extent, {e.max_x, e.max_y, 0, 0, e.largest}, false);
  }
}

LeftOutAtTheEnd HoleListJob::Finish() {
  if (!held_) return {};
  // A CSV list is written on the threads; any other output (a recorded one too, told of the rows
  // in order) on this one.
  HoleCsvWriter* const plain_csv = output_->PlainCsv();
  const bool plain = !holes_.NumbersTools() && !holes_.keep_repeats && !holes_.innermost;
  // Up to four threads, the repeats found on one while the lines are written on two are quicker;
  // with more, repeats found in bands and lines made in blocks on all of them (bench/hole_lists).
  constexpr unsigned kMostForTwoThreads = 4;
  if (plain && threads_ > 1 && threads_ <= kMostForTwoThreads && plain_csv != nullptr &&
      !recorded_) {
    // Without a result the list goes the general way below, from its first hole.
    if (const auto written = WritePlainListOnTwoThreads(*held_, holes_.tolerance, *plain_csv)) {
      report_.hidden += written->hidden;
      return {written->repeats, 0};
    }
  }
  // In a drill job that keeps them all, the concentric holes are counted on a thread of their own
  // while the tools and the path are made (here, where no thread can start); among all the holes
  // held, as a repeat has its hole's diameter, and of them the holes written count. A plain list,
  // whose rows show every hole, is not held up for it, unless a picture shows which they are: it
  // is told of each row in turn, once they are counted.
  std::vector<bool> concentric;
  std::exception_ptr failure;
  // Declared after `concentric` and `failure`, so it is destroyed, and thereby joined, before
  // them: if a step below throws, the thread does not write to variables that are gone.
  std::jthread counting;
  const bool counts = !holes_.innermost && (holes_.NumbersTools() || recorded_);
  if (counts) {
    const auto count = [this, &concentric, &failure] {
      try {
        concentric = ConcentricWithASmaller(held_->numbers(), holes_.tolerance);
      } catch (...) {
        // An exception that left the thread's function would end the program; it is kept and
        // thrown again by whoever asks for the result.
        failure = std::current_exception();
      }
    };
    try {
      counting = std::jthread(count);
    } catch (const std::system_error&) {
      // If no thread can be started, the count is made here and now, with the same result.
      count();
    }
  }
  // Waits for the count at the first call; later calls find the thread joined and return the same
  // result. `concentric` must not be read any other way while the thread runs.
  const auto concentric_of_held = [&]() -> const std::vector<bool>& {
    if (counting.joinable()) counting.join();
    if (failure) std::rethrow_exception(failure);
    return concentric;
  };
  const GrowingList<WrittenNumbers>& numbers = held_->numbers();
  const std::vector<bool> repeated = holes_.keep_repeats
                                         ? std::vector<bool>(numbers.size())
                                         : FindRepeats(numbers, holes_.tolerance, threads_);
  // The indices in held_ of the holes that stay, in file order; the steps below shorten it, and
  // tools and drill order refer to places in it.
  std::vector<std::uint32_t> kept;
  kept.reserve(numbers.size() - static_cast<std::size_t>(std::ranges::count(repeated, true)));
  for (std::uint32_t hole = 0; hole < numbers.size(); ++hole) {
    if (repeated[hole]) {
      const WrittenNumbers& n = numbers[hole];
      output_->NotTaken(n.x, n.y, n.d, HoleFate::kRepeated);
      continue;
    }
    kept.push_back(hole);
  }
  const std::uint64_t repeats = numbers.size() - kept.size();
  // Judged among the holes left after the repeats, before the tools are numbered, so a hole left
  // out here counts for no tool.
  const std::uint64_t left_out =
      holes_.innermost ? LeaveOut(kept, Concentric(kept), HoleFate::kConcentric) : 0;
  Tools tools = holes_.NumbersTools() ? ToolsOf(kept) : Tools{};
  const std::uint64_t unfitted = LeaveOutUnfitted(kept, tools);
  for (const std::uint32_t hole : kept) report_.hidden += held_->hidden(hole);
  // The marks are passed on only for a recorder. Otherwise the function is empty and the lines are
  // written while the count may still run.
  WriteHeld(kept, tools, recorded_ && counts ? concentric_of_held : ConcentricOfHeld());
  output_->End();
  report_.minutes = output_->ProgramMinutes();
  if (counts && holes_.NumbersTools()) {
    const std::vector<bool>& of_held = concentric_of_held();
    // The marks are by hole held, so `hole` indexes them directly; going through `kept` counts
    // just the holes written.
    for (const std::uint32_t hole : kept) report_.concentric += !of_held.empty() && of_held[hole];
  }
  return {repeats, left_out, unfitted};
}

// The result goes by place in `kept`, as LeaveOut needs it, not by hole held.
std::vector<bool> HoleListJob::Concentric(const std::vector<std::uint32_t>& kept) const {
  return ConcentricWithASmaller(held_->numbers(), kept, holes_.tolerance);
}

// `out` has one mark for each place in `kept`. With holes 2, 5, 7 and only the second marked, the
// output is told of hole 5, `kept` becomes 2, 7 and 1 is returned.
std::uint64_t HoleListJob::LeaveOut(std::vector<std::uint32_t>& kept, const std::vector<bool>& out,
                                    HoleFate why) {
  std::vector<std::uint32_t> staying;
  staying.reserve(kept.size() - static_cast<std::size_t>(std::ranges::count(out, true)));
  for (std::size_t at = 0; at < kept.size(); ++at) {
    if (!out[at]) {
      staying.push_back(kept[at]);
      continue;
    }
    const WrittenNumbers& n = held_->numbers()[kept[at]];
    output_->NotTaken(n.x, n.y, n.d, why);
  }
  const std::uint64_t left_out = kept.size() - staying.size();
  kept = std::move(staying);
  return left_out;
}

// Diameters are grouped by the tolerance given, an absolute one, or else by the default share; the
// other measure is 0. The tools' `of` goes by place in `kept`, so it no longer fits once `kept`
// changes.
Tools HoleListJob::ToolsOf(const std::vector<std::uint32_t>& kept) const {
  const auto diameter_of = [&](std::size_t at) { return held_->numbers()[kept[at]].d; };
  const Tools tools = holes_.tool_tolerance
                          ? NumberTools(kept.size(), diameter_of, *holes_.tool_tolerance, 0)
                          : NumberTools(kept.size(), diameter_of, 0, kDefaultToolShare);
  if (holes_.drills.empty()) return tools;
  return FitStockDrills(tools, holes_.drills, drill_tolerance_);
}

// Notes the tools without a stock drill in the report, then leaves their holes out, keeps them or
// throws, as the options say. Where it leaves holes out, it changes `kept` and `tools` together.
std::uint64_t HoleListJob::LeaveOutUnfitted(std::vector<std::uint32_t>& kept, Tools& tools) {
  if (holes_.drills.empty()) return 0;
  for (std::uint32_t t = 0; t < tools.tools.size(); ++t) {
    const Tool& tool = tools.tools[t];
    // These numbers are from the first numbering; the tools that stay may get others below.
    if (!tool.drill) report_.unfitted.push_back({t + 1, tool.diameter, std::nullopt, tool.holes});
  }
  if (report_.unfitted.empty()) return 0;
  if (!holes_.skip_unfitted) {
    // A CSV list still writes such holes, with the tools noted in the report; the other formats
    // stop here, before a tool or a hole is written.
    if (holes_.format != HoleFormat::kCsv) throw NoDrillFits(report_.unfitted);
    return 0;
  }
  std::vector<bool> unfitted;
  // Tool numbers start at 1 and the tools' places at 0, hence the - 1.
  for (const std::uint32_t tool : tools.of) unfitted.push_back(!tools.tools[tool - 1].drill);
  const std::uint64_t left_out = LeaveOut(kept, unfitted, HoleFate::kUnfitted);
  tools = ToolsOf(kept);  // numbered again without them
  return left_out;
}

// Tells the output the tools first, then the holes in `order`, which is the drill order or that of
// `kept`.
void HoleListJob::WriteHeld(const std::vector<std::uint32_t>& kept, const Tools& tools,
                            const ConcentricOfHeld& concentric_of_held) {
  const bool numbered = holes_.NumbersTools();
  report_.tools = tools.tools.size();
  std::vector<std::uint32_t> order;  // places in `kept`
  if (holes_.drill_order) {
    const auto point_of = [&](std::size_t at) {
      const WrittenNumbers& n = held_->numbers()[kept[at]];
      return Point2{n.x, n.y};
    };
    DrillOrder drill = DrillOrderOf(kept.size(), point_of, tools.of, threads_);
    order = std::move(drill.order);
    report_.travel = drill.travel;
    report_.travel_as_drawn = drill.travel_as_drawn;
  } else {
    order.resize(kept.size());
    std::iota(order.begin(), order.end(), 0u);
  }
  for (std::uint32_t t = 0; t < tools.tools.size(); ++t) {
    const Tool& tool = tools.tools[t];
    output_->Tool({t + 1, tool.diameter, tool.drill, tool.holes});
  }
  // An output that wants only the tools is done here, before any line is made.
  if (!output_->TakesHoles()) return;
  output_->Coming(order.size());
  const std::vector<bool> none;
  // Asked for only now, after the path is made, since the call may have to wait for the counting
  // thread.
  const std::vector<bool>& concentric = concentric_of_held ? concentric_of_held() : none;
  const auto line_of = [&](std::uint32_t at) {
    // Two kinds of index meet here: the tool goes by the place `at` in `kept`, while the marks and
    // the hidden flag go by the hole held, kept[at]. Without numbering `of` is empty and must not
    // be read.
    HoleLine line = held_->Line(kept[at], numbered ? tools.of[at] : 0);
    line.concentric = !concentric.empty() && concentric[kept[at]];
    line.hidden = held_->hidden(kept[at]);
    return line;
  };
  if (HoleCsvWriter* csv = output_->PlainCsv(); csv != nullptr && threads_ > 1) {
    WriteLinesInBlocks(*csv, order, line_of);
    return;
  }
  for (const std::uint32_t at : order) output_->Hole(line_of(at));
}

template <typename LineOf>
void HoleListJob::WriteLinesInBlocks(HoleCsvWriter& csv, const std::vector<std::uint32_t>& order,
                                     const LineOf& line_of) {
  // A round's blocks are made on the threads at once, then written in order. A block holds at
  // most a MiB of lines: where its lines are longer (a long layer name, a long handle), the rest
  // of it is written straight, in its turn. So a round holds a few MiB, whatever the holes.
  constexpr std::size_t kLinesPerBlock = 16'384;
  constexpr std::size_t kMostMadeBytes = 1 << 20;
  // Rounded up: 40,000 lines make 3 blocks, the last with 7,232. On 2 threads they take two
  // rounds, of 2 blocks and of 1.
  const std::size_t blocks = (order.size() + kLinesPerBlock - 1) / kLinesPerBlock;
  std::vector<TextSink> made(threads_);
  std::vector<std::size_t> made_to(threads_);  // where each block's lines made stop
  const auto end_of = [&](std::size_t block) {
    return std::min(order.size(), (block + 1) * kLinesPerBlock);
  };
  for (std::size_t first = 0; first < blocks; first += threads_) {
    const std::size_t round = std::min<std::size_t>(threads_, blocks - first);
    // Each block has its own text and its own stop, so the threads share nothing they write to.
    // The texts are used again in the next round, hence the clear.
    OnThreads(round, threads_, [&](std::size_t i) {
      made[i].text.clear();
      const std::unique_ptr<HoleCsvWriter> alike = csv.Alike(made[i]);
      std::size_t k = (first + i) * kLinesPerBlock;
      // The size is tested before a line is made, so a block can pass the limit by its last line.
      // made_to then holds the first line not made.
      while (k < end_of(first + i) && made[i].text.size() < kMostMadeBytes) {
        alike->Write(line_of(order[k++]));
      }
      made_to[i] = k;
    });
    for (std::size_t i = 0; i < round; ++i) {
      csv.WriteLinesMadeAlike(made[i].text);
      for (std::size_t k = made_to[i]; k < end_of(first + i); ++k) csv.Write(line_of(order[k]));
      // The lines above went to the CSV writer directly, past output_, so a recorder has to be
      // told of each row here, the ones written straight included.
      if (recorded_) {
        for (std::size_t k = (first + i) * kLinesPerBlock; k < end_of(first + i); ++k) {
          output_->Told(line_of(order[k]));
        }
      }
    }
  }
}

}  // namespace velunor
