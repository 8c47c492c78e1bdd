#ifndef VELUNOR_HOLES_HOLE_OUTPUT_H_
#define VELUNOR_HOLES_HOLE_OUTPUT_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "csv/hole_csv_writer.h"
#include "csv/hole_fate.h"
#include "csv/written_rows.h"
#include "text/byte_sink.h"

namespace velunor {

struct HoleListOptions;
struct DrillJobReport;

// A tool of a drill job: its number, the diameter most of its holes have, the stock drill that
// drills them where one was fitted, and its count of holes.
struct ToolLine {
  std::uint32_t tool = 0;
  double diameter = 0;
  std::optional<double> drill;
  std::uint64_t holes = 0;
};

// What an output may say of the job beyond its holes: the name of the drawing (no folder), and the
// job's report as it stands when the first hole comes (the unit, the origin).
struct OutputContext {
  std::string source_name;
  const DrillJobReport* report = nullptr;
};

// Where a hole list's job sends what it has made, in the order it is written: the holes (with
// their tools), the tools, the shapes not taken. The CSV list and the hole table are its outputs,
// and a preview's record is a tee beside either. A new output is one implementation and one row of
// HoleOutputFor.
class HoleOutput {
 public:
  virtual ~HoleOutput() = default;
  // Once, before anything else: the header.
  virtual void Begin() = 0;
  // Whether the output is told of each hole (Hole) or of each tool (Tool).
  virtual bool TakesHoles() const = 0;
  // A hole, with its tool (0: none), in the order it is written.
  virtual void Hole(const HoleLine& hole) = 0;
  // Where a list holds its holes, once before the first of them: how many there are to come.
  virtual void Coming(std::uint64_t holes) { static_cast<void>(holes); }
  // A tool, by ascending diameter; where tools are numbered, all of them before the first hole.
  virtual void Tool(const ToolLine& tool) = 0;
  // A round shape of the drawing that the list does not take, and why.
  virtual void NotTaken(double x, double y, double d, HoleFate why) = 0;
  // Once, after everything else.
  virtual void End() {}
  // For a machine's program, once it has ended: the minutes that its moves take.
  virtual std::optional<double> ProgramMinutes() const { return std::nullopt; }
  // The CSV writer behind a CSV list, whose lines may be made on other threads and written here in
  // order (each then told to Told, in order); nullptr for any other output.
  virtual HoleCsvWriter* PlainCsv() { return nullptr; }
  // A hole whose line was written to PlainCsv's writer directly: for a record beside the list.
  virtual void Told(const HoleLine& hole) { static_cast<void>(hole); }
};

// The output that `holes` asks for, written to `sink`: the hole table, a G-code program, an
// Excellon drill file, or the CSV list.
std::unique_ptr<HoleOutput> HoleOutputFor(const HoleListOptions& holes, ByteSink& sink,
                                          char separator, const OutputContext& context);

// A tee: everything `output` is told, and the holes written and the shapes not taken told to
// `rows` too, for a picture.
std::unique_ptr<HoleOutput> RecordedAlso(std::unique_ptr<HoleOutput> output, WrittenRows& rows);

}  // namespace velunor

#endif  // VELUNOR_HOLES_HOLE_OUTPUT_H_
