/*
 * Tool lines gather in a header string, which goes to the sink once, ahead of the first hole or at
 * the end of a job without holes. A tool told after that point never reaches the file, so every
 * Tool call must come before the first Hole.
 */
#include "holes/excellon_file.h"

#include <cstdint>
#include <string>

#include "holes/hole_list.h"
#include "holes/machine_number.h"

namespace velunor {
namespace {

std::string Fixed(double value, int decimals) {
  return MachineNumber(value, {.decimals = decimals, .point = true});
}

class Excellon : public HoleOutput {
 public:
  Excellon(ByteSink& sink, bool inches) : sink_(sink), decimals_(inches ? 4 : 3) {
    header_ = std::string("M48\r\n") + (inches ? "INCH\r\n" : "METRIC\r\n");
  }

  void Begin() override {}
  bool TakesHoles() const override { return true; }
  // The stock drill where one was fitted: it is what drills the holes.
  void Tool(const ToolLine& tool) override {
    header_ += "T" + std::to_string(tool.tool) + "C" +
               Fixed(tool.drill.value_or(tool.diameter), decimals_) + "\r\n";
  }
  void Hole(const HoleLine& hole) override {
    if (!begun_) WriteHeader();
    // Zero stands for no tool yet, so the first hole of tool 1 writes its T1 too; later holes of
    // that tool write only their place.
    if (hole.tool != tool_) {
      tool_ = hole.tool;
      sink_.Write("T" + std::to_string(tool_) + "\r\n");
    }
    sink_.Write("X" + Fixed(hole.x, decimals_) + "Y" + Fixed(hole.y, decimals_) + "\r\n");
  }
  void NotTaken(double, double, double, HoleFate) override {}
  void End() override {
    if (!begun_) WriteHeader();
    sink_.Write("M30\r\n");
  }

 private:
  void WriteHeader() {
    sink_.Write(header_ + "%\r\nG90\r\nG05\r\n");
    begun_ = true;
  }

  // Held by reference: the sink must outlive this output.
  ByteSink& sink_;
  int decimals_;
  std::string header_;  // until the first hole: the tools are told before it
  bool begun_ = false;
  std::uint32_t tool_ = 0;
};

}  // namespace

std::unique_ptr<HoleOutput> ExcellonFile(ByteSink& sink, const HoleListOptions& holes) {
  // Without a unit the file is METRIC; numbers are written unscaled, so holes must already be in
  // the file's unit.
  return std::make_unique<Excellon>(sink, holes.unit && holes.unit->insunits == 1);
}

}  // namespace velunor
