#include "holes/gcode_program.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "holes/hole_list.h"
#include "holes/machine_number.h"
#include "holes/machining.h"

namespace velunor {
namespace {

// How far above the last peck's depth a rapid move goes back into the hole (LinuxCNC's G83 takes
// 0.010 in): it never rapids onto the material.
constexpr double kPeckRapidGapInches = 0.010;

// A text as a comment that any controller reads: printable ASCII, its parentheses (which would end
// or nest it) as brackets and other bytes (a line end above all, which would make a block of the
// rest) as "?".
std::string Comment(std::string_view text) {
  std::string line = "(";
  for (const unsigned char c : text) {
    line += c == '(' ? '[' : c == ')' ? ']' : (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  return line + ")\n";
}

class Program : public HoleOutput {
 public:
  Program(ByteSink& sink, const HoleListOptions& holes, const OutputContext& context)
      : sink_(sink),
        m_(*holes.machining),
        inches_(holes.unit && holes.unit->insunits == 1),
        context_(context),
        canned_(m_.dialect != GcodeDialect::kGrbl) {
    const bool fanuc = m_.dialect == GcodeDialect::kFanuc;
    number_ = {.decimals = inches_ ? 4 : 3,
               .point = fanuc,  // where "10" would mean ten thousandths
               .limit = !fanuc    ? kMostFixed
                        : inches_ ? 1e4
                                  : 1e5};
    peck_gap_ = inches_ ? kPeckRapidGapInches : kPeckRapidGapInches * 25.4;
  }

  void Begin() override {}
  bool TakesHoles() const override { return true; }
  void Tool(const ToolLine& tool) override { tools_.push_back(tool); }
  void NotTaken(double, double, double, HoleFate) override {}

  void Hole(const HoleLine& hole) override {
    if (!begun_) WriteHeader();
    if (hole.tool != tool_) {
      if (tool_ != 0) EndTool();
      StartTool(hole.tool);
    }
    // A controller without canned cycles is given the cycle's moves.
    if (canned_) {
      CycleBlock(hole.x, hole.y);
    } else {
      Cycle(hole.x, hole.y, true);
    }
  }

  void End() override {
    if (!begun_) WriteHeader();
    if (tool_ != 0) EndTool();
    Write(std::string("M5\nM30\n") + (m_.dialect == GcodeDialect::kFanuc ? "%\n" : ""));
  }

  std::optional<double> ProgramMinutes() const override { return minutes_; }

 private:
  std::string N(double value) const { return MachineNumber(value, number_); }
  // A whole number, as a spindle's speed and a Fanuc-style control's dwell are written.
  static std::string Whole(double value) {
    return MachineNumber(value, {.decimals = 0, .point = false});
  }
  void Write(const std::string& text) { sink_.Write(text); }

  void WriteHeader() {
    begun_ = true;
    std::string head = m_.dialect == GcodeDialect::kFanuc ? "%\n" : "";
    head += Comment("drill program of " + context_.source_name);
    head +=
        Comment(std::string("controller: ") + DialectName() + ", unit: " + (inches_ ? "in" : "mm"));
    head += Comment(OriginText());
    std::uint64_t holes = 0;
    for (const ToolLine& tool : tools_) holes += tool.holes;
    head += Comment(std::to_string(holes) + (holes == 1 ? " hole, " : " holes, ") +
                    std::to_string(tools_.size()) + (tools_.size() == 1 ? " tool" : " tools"));
    for (const ToolLine& tool : tools_) head += Comment(ToolText(tool));
    head += Comment(MachiningText());
    head += "G17 G90 G94\n";
    head += inches_ ? "G20\n" : "G21\n";
    Write(head);
    Rapid(0, 0, m_.clearance, false);
    Write("G0 Z" + N(m_.clearance) + "\n");
  }

  const char* DialectName() const {
    switch (m_.dialect) {
      case GcodeDialect::kLinuxCnc: return "linuxcnc";
      case GcodeDialect::kFanuc: return "fanuc";
      case GcodeDialect::kGrbl: return "grbl";
    }
    return "";
  }

  std::string OriginText() const {
    const DrillJobReport& report = *context_.report;
    const std::string at = "X" + N(report.origin.x) + " Y" + N(report.origin.y);
    switch (report.origin.kind) {
      case OriginKind::kDrawing: return "origin: the drawing's 0,0";
      case OriginKind::kLowerLeft:
        return "origin: the lower left corner of the drawing's extents, at " + at;
      case OriginKind::kCenter: return "origin: the center of the drawing's extents, at " + at;
      case OriginKind::kPoint: return "origin: " + at + " of the drawing";
    }
    return "";
  }

  std::string ToolText(const ToolLine& tool) const {
    const std::string unit = inches_ ? " in" : " mm";
    std::string text = "T" + std::to_string(tool.tool) + ": ";
    if (tool.drill) {
      text += "drill " + N(*tool.drill) + unit + " for holes of " + N(tool.diameter) + unit;
    } else {
      text += N(tool.diameter) + unit;
    }
    return text + ", " + std::to_string(tool.holes) + (tool.holes == 1 ? " hole" : " holes");
  }

  std::string MachiningText() const {
    std::string text = "depth " + N(m_.depth) + ", feed " + N(m_.feed) + ", retract " +
                       N(m_.retract) + ", clearance " + N(m_.clearance) +
                       (m_.retract_to_r ? ", G99 back to the R plane" : ", G98 back to clearance");
    if (m_.peck) text += ", peck " + N(*m_.peck);
    if (m_.dwell) text += ", dwell " + N(*m_.dwell) + " s";
    if (m_.spindle) text += ", spindle " + Whole(*m_.spindle);
    return text;
  }

  void StartTool(std::uint32_t tool) {
    const bool spinning = m_.spindle && tool_ != 0;
    tool_ = tool;
    first_of_tool_ = true;
    const ToolLine* line = tool <= tools_.size() ? &tools_[tool - 1] : nullptr;
    const std::string named = line != nullptr ? ToolText(*line) : "T" + std::to_string(tool);
    std::string text = spinning && m_.tool_change != ToolChange::kM6 ? "M5\n" : "";
    switch (m_.tool_change) {
      case ToolChange::kM6: text += "T" + std::to_string(tool) + " M6\n"; break;
      case ToolChange::kPause: text += "M0 " + Comment("insert " + named); break;
      case ToolChange::kNone: text += Comment("now " + named); break;
    }
    if (m_.spindle) text += "S" + Whole(*m_.spindle) + " M3\n";
    Write(text);
  }

  void EndTool() {
    Write(std::string(canned_ ? "G80\n" : "") + "G0 Z" + N(m_.clearance) + "\n");
    Rapid(x_, y_, m_.clearance, false);
  }

  // A hole as a canned cycle's block: the whole cycle on the first of a tool, the place (and for
  // a Fanuc-style control the R plane, the depth and Q or P too) on the others.
  void CycleBlock(double x, double y) {
    std::string block;
    const bool fanuc = m_.dialect == GcodeDialect::kFanuc;
    if (first_of_tool_) {
      block = std::string(m_.retract_to_r ? "G99 " : "G98 ") + (m_.peck    ? "G83 "
                                                                : m_.dwell ? "G82 "
                                                                           : "G81 ");
    }
    block += "X" + N(x) + " Y" + N(y);
    if (first_of_tool_ || fanuc) {
      block += " Z" + N(-m_.depth) + " R" + N(m_.retract);
      if (m_.peck) block += " Q" + N(*m_.peck);
      if (m_.dwell) block += " P" + DwellWord();
    }
    if (first_of_tool_) block += " F" + N(m_.feed);
    Write(block + "\n");
    Cycle(x, y, false);
  }

  // A Fanuc-style control's dwell is whole milliseconds; RS274NGC's and GRBL's, seconds.
  std::string DwellWord() const {
    if (m_.dialect != GcodeDialect::kFanuc) return N(*m_.dwell);
    return Whole(*m_.dwell * 1000);
  }

  // The moves of a cycle at (x, y), from the height the tool is at: over the hole, down to the R
  // plane, drilling to the depth (in pecks back up to the R plane where asked), a dwell, and up to
  // the clearance height (G98) or the R plane (G99). Written out where `write`, timed always.
  void Cycle(double x, double y, bool write) {
    Rapid(x, y, z_, write);
    Rapid(x, y, m_.retract, write);
    const double bottom = -m_.depth;
    if (m_.peck) {
      // A hair over the bottom is the bottom: 8 - 2.5 - 2.5 - 2.5 in binary.
      for (double depth = m_.retract - *m_.peck; depth > bottom + 1e-9; depth -= *m_.peck) {
        Feed(depth, write);
        Rapid(x, y, m_.retract, write);
        Rapid(x, y, std::min(depth + peck_gap_, m_.retract), write);
      }
    }
    Feed(bottom, write);
    if (m_.dwell) {
      minutes_ += *m_.dwell / 60;
      if (write) Write("G4 P" + N(*m_.dwell) + "\n");
    }
    Rapid(x, y, m_.retract_to_r ? m_.retract : m_.clearance, write);
    first_of_tool_ = false;
  }

  void Rapid(double x, double y, double z, bool write) {
    if (x == x_ && y == y_ && z == z_) return;
    if (write) {
      std::string move = "G0";
      if (x != x_ || y != y_) move += " X" + N(x) + " Y" + N(y);
      if (z != z_) move += " Z" + N(z);
      Write(move + "\n");
    }
    minutes_ += std::hypot(x - x_, y - y_, z - z_) / m_.rapid;
    x_ = x, y_ = y, z_ = z;
  }

  void Feed(double z, bool write) {
    if (write) Write("G1 Z" + N(z) + (first_of_tool_ ? " F" + N(m_.feed) : "") + "\n");
    first_of_tool_ = false;
    minutes_ += std::fabs(z - z_) / m_.feed;
    z_ = z;
  }

  ByteSink& sink_;
  const Machining& m_;
  const bool inches_;
  const OutputContext context_;
  const bool canned_;  // the controller has canned cycles
  FixedForm number_;
  double peck_gap_ = 0;
  std::vector<ToolLine> tools_;
  bool begun_ = false;
  std::uint32_t tool_ = 0;
  bool first_of_tool_ = false;
  double x_ = 0, y_ = 0, z_ = 0;  // where the tool is, from the origin
  double minutes_ = 0;
};

}  // namespace

std::unique_ptr<HoleOutput> GcodeProgram(ByteSink& sink, const HoleListOptions& holes,
                                         const OutputContext& context) {
  return std::make_unique<Program>(sink, holes, context);
}

}  // namespace velunor
