#include "holes/hole_output.h"

#include <utility>

#include "holes/excellon_file.h"
#include "holes/gcode_program.h"
#include "holes/hole_list.h"

namespace velunor {
namespace {

// The CSV list: a line for each hole.
class CsvHoleList : public HoleOutput {
 public:
  CsvHoleList(ByteSink& sink, char separator, const HoleListOptions& holes)
      : csv_(sink, separator, holes.columns, holes.encoding) {}

  void Begin() override { csv_.WriteHeader(); }
  bool TakesHoles() const override { return true; }
  void Hole(const HoleLine& hole) override { csv_.Write(hole); }
  void Tool(const ToolLine&) override {}
  void NotTaken(double, double, double, HoleFate) override {}
  HoleCsvWriter* PlainCsv() override { return &csv_; }

 private:
  HoleCsvWriter csv_;
};

// The hole table: a line for each tool.
class HoleTable : public HoleOutput {
 public:
  HoleTable(ByteSink& sink, char separator, const HoleListOptions& holes)
      : csv_(sink, separator, holes.columns, holes.encoding), drills_(!holes.drills.empty()) {}

  void Begin() override { csv_.WriteToolHeader(drills_); }
  bool TakesHoles() const override { return false; }
  void Hole(const HoleLine&) override {}
  void Tool(const ToolLine& tool) override {
    csv_.WriteTool(tool.tool, tool.diameter, drills_ ? &tool.drill : nullptr, tool.holes);
  }
  void NotTaken(double, double, double, HoleFate) override {}

 private:
  HoleCsvWriter csv_;
  bool drills_;  // a column of the stock drill beside the diameter
};

// An output with a picture's record beside it, told of the holes in order, on one thread: where
// the lines are made on other threads, each is told in its turn after them (Told).
class Recorded : public HoleOutput {
 public:
  Recorded(std::unique_ptr<HoleOutput> output, WrittenRows& rows)
      : output_(std::move(output)), rows_(rows) {}

  void Begin() override { output_->Begin(); }
  bool TakesHoles() const override { return output_->TakesHoles(); }
  void Hole(const HoleLine& hole) override {
    output_->Hole(hole);
    Told(hole);
  }
  HoleCsvWriter* PlainCsv() override { return output_->PlainCsv(); }
  void Coming(std::uint64_t holes) override {
    output_->Coming(holes);
    rows_.Coming(holes);
  }
  void Told(const HoleLine& hole) override {
    rows_.Written(hole.x, hole.y, hole.d, hole.layer, hole.tool);
    if (hole.concentric) rows_.Concentric();
    if (hole.hidden) rows_.Hidden();
  }
  void Tool(const ToolLine& tool) override { output_->Tool(tool); }
  void NotTaken(double x, double y, double d, HoleFate why) override {
    output_->NotTaken(x, y, d, why);
    rows_.NotTaken(x, y, d, why);
  }
  void End() override { output_->End(); }
  std::optional<double> ProgramMinutes() const override { return output_->ProgramMinutes(); }

 private:
  std::unique_ptr<HoleOutput> output_;
  WrittenRows& rows_;
};

}  // namespace

std::unique_ptr<HoleOutput> HoleOutputFor(const HoleListOptions& holes, ByteSink& sink,
                                          char separator, const OutputContext& context) {
  if (holes.hole_table) return std::make_unique<HoleTable>(sink, separator, holes);
  if (holes.format == HoleFormat::kGcode) return GcodeProgram(sink, holes, context);
  if (holes.format == HoleFormat::kExcellon) return ExcellonFile(sink, holes);
  return std::make_unique<CsvHoleList>(sink, separator, holes);
}

std::unique_ptr<HoleOutput> RecordedAlso(std::unique_ptr<HoleOutput> output, WrittenRows& rows) {
  return std::make_unique<Recorded>(std::move(output), rows);
}

}  // namespace velunor
