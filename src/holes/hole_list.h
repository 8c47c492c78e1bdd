#ifndef VELUNOR_HOLES_HOLE_LIST_H_
#define VELUNOR_HOLES_HOLE_LIST_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/hole_csv_writer.h"
#include "csv/hole_sink.h"
#include "holes/held_holes.h"
#include "holes/hole_output.h"
#include "holes/machining.h"
#include "holes/tools.h"
#include "holes/units.h"
#include "numbers/exact_ratio.h"
#include "text/byte_sink.h"
#include "text/csv_text.h"
#include "text/layer_patterns.h"
#include "text/message.h"

namespace velunor {

// The tolerance of a hole list that names none, in the unit written: it takes in the noise of
// drawings (a hole drawn twice 1.2e-6 apart, coordinates written with six decimals), and no two
// holes a machine tells apart (0.1 um, or 2.5 um in inches).
inline constexpr double kDefaultTolerance = 1e-4;
// The diameters of one tool where no --tool-tolerance is given: within this part of the smallest.
// It takes in the noise of drawings (2.992 to 3.003 mm is one 3 mm tool, 0.37 %) and parts no two
// stock drills (metric ones differ by 1.6 % at least, number drills by 2 %, fractional by 3 %).
inline constexpr double kDefaultToolShare = 0.005;
// How far from a stock drill's diameter a hole may be for that drill where no --drill-tolerance is
// given, in millimetres: a tenth, what a drilled hole's own tolerance takes in (H12 of 3 to 6 mm
// is 0.12 mm), and less than the 0.2 mm or more between the common metric drills of holes above
// 6 mm.
inline constexpr double kDefaultDrillToleranceMm = 0.1;

// What a hole list is written as: a CSV (the list or the hole table), a G-code program, an
// Excellon drill file.
enum class HoleFormat : std::uint8_t { kCsv, kGcode, kExcellon };

// Where a drill job's coordinates start: the drawing's 0,0; the lower left corner or the centre of
// the extents of what the drawing shows (DrawnExtent); a point of the drawing in the unit written.
enum class OriginKind : std::uint8_t { kDrawing, kLowerLeft, kCenter, kPoint };
struct HoleOrigin {
  OriginKind kind = OriginKind::kDrawing;
  double x = 0, y = 0;  // in the drawing's coordinates, in the unit written
};

// A box in x and y.
struct Extent2 {
  double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
};

// What a hole list asks for beyond the window's circles: its rows (shapes, points, layers, hidden
// ones), its columns, its unit, its numbers, and the drill job made of it (repeats, tools, the
// hole table, the drill order).
struct HoleListOptions {
  bool shapes = false;  // ARC, LWPOLYLINE, POLYLINE and ELLIPSE that draw round holes too
  bool points = false;  // POINT entities as drill marks, of radius 0
  std::vector<Column> columns = CircleColumns();
  LayerPatterns layers;                    // when not empty, only holes on a layer that matches
  LayerPatterns exclude_layers;            // no hole on a layer that matches
  bool visible_only = false;               // no hole on a layer that is off or frozen
  std::optional<LengthUnit> unit;          // every length converted into it from the drawing's unit
  std::optional<LengthUnit> assumed_unit;  // the unit of a drawing that states none
  std::optional<LengthUnit> drawing_unit;  // the drawing's unit, whatever it states
  std::optional<int> digits;               // every number rounded to this many decimals
  double tolerance = kDefaultTolerance;    // in the unit written: one place, one diameter
  std::optional<double> tool_tolerance;    // in the unit written: diameters of one tool
  std::optional<double> min_diameter;      // in the unit written: smaller holes left out
  std::optional<double> max_diameter;      // in the unit written: larger holes left out
  bool keep_repeats = false;               // every hole written as it comes, repeats too
  bool innermost = false;                  // of holes that share a centre, the smallest alone
  bool hole_table = false;                 // a line for each tool instead of each hole
  HoleFormat format = HoleFormat::kCsv;
  std::optional<Machining> machining;  // of a G-code program
  HoleOrigin origin;
  std::vector<double> drills;  // stock drills in the unit written, ascending; empty: none
  std::optional<double> drill_tolerance;  // in the unit written; none: kDefaultDrillToleranceMm
  bool skip_unfitted = false;             // holes that no stock drill fits are left out
  bool drill_order = false;               // by tool, each tool's holes in a short path
  CsvEncoding encoding = CsvEncoding::kShiftJis;

  // What the list asks of the scan: the shapes and points, each entity's text for the columns
  // `layer` and `handle` and the layer filters, the handle path for the column `handle`.
  HoleScanNeeds Needs() const;
  // Whether the list numbers tools: for the column `tool`, the hole table or the drill order.
  bool NumbersTools() const;
  // Whether the list must see every hole before it writes one: to leave out repeats or number
  // tools.
  bool HoldsHoles() const;
};

// A drawing whose lengths cannot be converted: it states no unit and none is assumed, or it states
// something that is no unit.
class UnitNotKnown : public MessageError {
 public:
  explicit UnitNotKnown(const DrawingUnits& units);
  // What is wrong, in English, with two values: $INSUNITS as written, and what its code says (a
  // text to translate of its own, DescribeUnitCode).
  const char* cause() const { return cause_; }
  const std::string& written() const { return written_; }
  const char* code_description() const { return code_description_; }
  // What to do about it; nullptr where a unit cannot be assumed.
  const char* advice() const { return advice_; }
  // How cause and advice are put together, with and without advice.
  static const char* Format(bool with_advice);

 private:
  UnitNotKnown(const char* cause, const DrawingUnits& units, const char* advice);

  const char* cause_;
  std::string written_;
  const char* code_description_;
  const char* advice_;
};

// What a hole list says of the drill job it wrote, for the report.
struct DrillJobReport {
  std::optional<LengthUnit> unit;          // of the numbers written, where known
  std::optional<LengthUnit> drawing_unit;  // of the drawing's lengths, where known
  std::uint64_t hidden = 0;                // holes written that lie on layers off or frozen
  std::uint64_t tools = 0;                 // where numbered
  std::uint64_t concentric = 0;            // holes written concentric with a smaller one
  // With the drill order: the travel from the origin through every hole, and that of the
  // drawing's own order, tool by tool as well (each tool's holes in the order of the file).
  std::optional<double> travel;
  std::optional<double> travel_as_drawn;
  // Where the coordinates written start, in the drawing's coordinates in the unit written; and
  // the extents it was found in, where it was.
  HoleOrigin origin;
  std::optional<Extent2> drawn_extent;
  // Of a machine's program: the minutes its moves take at the feed and rapid rate given.
  std::optional<double> minutes;
  // The tools that no stock drill fits, and their holes: written in a CSV, refused in a machine's
  // file, left out with --unfitted=skip.
  std::vector<ToolLine> unfitted;
  // Of the unit written over the drawing's, for a picture: lengths written are drawn ones times
  // `scale`, less the origin.
  double scale = 1;
  // Where the holes taken lie, and the largest diameter of those that are no drill marks, as
  // written: for the check that the unit makes a plausible part.
  struct Extent {
    double min_x, max_x, min_y, max_y, largest;
  };
  std::optional<Extent> extent;
};

// The report's words of the holes written that are concentric with a smaller one.
inline constexpr PluralText kConcentricNote = TranslatablePlural(
    "%s hole concentric with a smaller one (--concentric=innermost keeps the smallest)",
    "%s holes concentric with a smaller one (--concentric=innermost keeps the smallest)");

// What a part's size says of the drawing's unit, where it makes an implausible part: holes of at
// most 0.3 mm on a part under 12 mm, where the drawing's unit is a millimetre or less (inches or
// centimetres read as millimetres: the smallest holes a shop drills are 0.3 mm PCB vias, and a
// board of them is wider than 12 mm); or a part over 5 m, where the drawing's unit is the inch or
// the foot (millimetres read as inches). Plans of buildings, 20 m and more in millimetres or
// metres, are not doubted.
enum class UnitDoubt : std::uint8_t { kNone, kTooSmall, kTooLarge };
UnitDoubt DoubtOfUnit(const DrillJobReport& report);

// A machine's file with holes that no stock drill fits.
class NoDrillFits : public MessageError {
 public:
  explicit NoDrillFits(const std::vector<ToolLine>& unfitted);
};

// The diameters of tools and their counts of holes, for a message: "6.604 (3), 8.432 (2)", the
// first ten and how many more.
std::string DiametersText(const std::vector<ToolLine>& tools);

// Stock drills with no tolerance, where the unit written is not known.
class DrillToleranceNotKnown : public MessageError {
 public:
  DrillToleranceNotKnown();
};

// Writes the holes of a hole list: those on the layers it asks for, in its unit, rounded as it
// asks, with the columns it asks for; as they come, or once all are there where it holds them
// (HoldsHoles), without repeats, with their tools, as the hole table or in the drill order. A hole
// whose lengths leave the range of numbers (the diameter too), or whose diameter the unit or the
// rounding takes to 0 (but for a POINT), is not written: its fate says why.
class HoleListJob : public HoleSink {
 public:
  // With more than one of `threads`, its work is shared between them: the lines of the parts and of
  // the held holes, the repeats, the tools' paths; the bytes are those of one thread.
  // `source_name` names the drawing in a machine's program.
  HoleListJob(ByteSink& sink, char separator, const HoleListOptions& holes, unsigned threads = 1,
              std::string source_name = {});
  // The extents of what the drawing shows, in its own unit: where the origin is a corner or the
  // centre of them; before Start.
  void SetDrawnExtent(const Extent2& extent) { drawn_extent_ = extent; }

  HoleScanNeeds Needs() const override { return holes_.Needs(); }
  // The unit is checked and the header written. Throws UnitNotKnown, with nothing written, where
  // the list converts lengths and the drawing's unit is not known.
  void Start(const DrawingUnits& units) override;
  bool Wants(std::string_view layer) const override;
  HoleFate Write(const FoundHole& hole) override;
  LeftOutAtTheEnd Finish() override;
  void NotTaken(const PlacedCircle& circle, HoleFate why) override;
  // A list that writes its holes as they come, to a CSV with no record beside it, has the lines of
  // each part made on the part's thread: numbers converted, rounded and formatted, texts encoded.
  std::unique_ptr<HoleSink> Ahead(ByteSink& lines) const override;
  void TakeAhead(std::string_view lines, HoleSink& ahead) override;
  // What the list makes of a hole found: its fate, and where it is written, its numbers.
  HoleFate Take(const FoundHole& hole, std::optional<WrittenNumbers>& numbers) const;
  // From now on, `rows` is told of each hole written and each not taken (nullptr: none is), through
  // a tee beside the output; before Start.
  void Observe(WrittenRows* rows);

  const DrillJobReport& report() const { return report_; }

 private:
  // Which of `kept` are concentric with a smaller one.
  std::vector<bool> Concentric(const std::vector<std::uint32_t>& kept) const;
  // Leaves out of `kept` the holes at the places that `out` marks, told as not taken for `why`;
  // how many.
  std::uint64_t LeaveOut(std::vector<std::uint32_t>& kept, const std::vector<bool>& out,
                         HoleFate why);
  // Writes the held holes that are no repeats, with their `tools` where numbered: as a hole table,
  // in the drill order or as they came. `concentric_of_held`, where given, says once the order is
  // made which held holes are concentric with a smaller one, for a picture.
  using ConcentricOfHeld = std::function<const std::vector<bool>&()>;
  void WriteHeld(const std::vector<std::uint32_t>& kept, const Tools& tools,
                 const ConcentricOfHeld& concentric_of_held);
  // Writes the lines of the held holes at the places `order` of `kept` to the plain CSV `csv`,
  // made in blocks on the threads and written in order: the bytes of one thread.
  template <typename LineOf>
  void WriteLinesInBlocks(HoleCsvWriter& csv, const std::vector<std::uint32_t>& order,
                          const LineOf& line_of);

  // A circle in the unit written, from the origin.
  PlacedCircle Written(const PlacedCircle& circle) const;
  // Finds the origin in the unit written, and the tolerance of the stock drills.
  void StartOrigin(const std::optional<Ratio>& ratio);
  void StartDrills();
  // The tools of the holes `kept`: numbered, and fitted to the stock drills where asked.
  Tools ToolsOf(const std::vector<std::uint32_t>& kept) const;
  // Where holes that no stock drill fits are skipped, leaves them out of `kept`, told as not taken,
  // and numbers `tools` (those of `kept`) again; how many. Else refuses them for a machine's file
  // (NoDrillFits).
  std::uint64_t LeaveOutUnfitted(std::vector<std::uint32_t>& kept, Tools& tools);

  const HoleListOptions& holes_;
  unsigned threads_;
  DrillJobReport report_;
  std::unique_ptr<HoleOutput> output_;  // perhaps recorded too
  bool recorded_ = false;  // a picture is told of the rows: it shows the concentric holes
  std::optional<Ratio> length_ratio_;  // from the drawing's unit to the one wanted
  std::optional<Extent2> drawn_extent_;
  double drill_tolerance_ = 0;  // in the unit written
  std::optional<HeldHoles> held_;
  HoleCsvWriter* plain_csv_ = nullptr;  // of a CSV list, from Start: where parts' lines go
};

}  // namespace velunor

#endif  // VELUNOR_HOLES_HOLE_LIST_H_
