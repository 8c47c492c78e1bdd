// The files a machine reads: a drilling program in each controller's words, the numbers it writes,
// a drawing's name that tries to become a block of its own, and the stock drills that a drill
// job's tools are fitted to, in the hole table and refused where none fits.

#include <gtest/gtest.h>

#include <string>

#include "dxf_builder.h"
#include "holes/listed_holes.h"
#include "holes/machine_number.h"
#include "holes/stock_drills.h"
#include "numbers/fixed_decimals.h"

namespace velunor {
namespace {

using testing::Dxf;
using testing::Entities;
using testing::Header;

std::string CircleAt(const char* x, const char* y, const char* r) {
  return Dxf({{"  0", "CIRCLE"}, {" 10", x}, {" 20", y}, {" 30", "0"}, {" 40", r}});
}

// Holes of two tools in millimetres: 3.2 at (10, 0), 1.6 at (20, 5) and (0, 5).
const std::string kPlate =
    Header("AC1015", "ANSI_1252", "4") +
    Entities(CircleAt("10", "0", "1.6") + CircleAt("20", "5", "0.8") + CircleAt("0", "5", "0.8"));

// What a drill job of `holes` writes of `dxf`, its drawing named `name`.
std::string Written(const std::string& dxf, const HoleListOptions& holes,
                    const std::string& name = "d.dxf", DrillJobReport* report = nullptr) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("d.dxf"), dxf);
  DxfTextReader reader;
  reader.Open(dir.File("d.dxf"));
  testing::StringSink sink;
  HoleListJob list(sink, '.', holes, 1, name);
  WriteHoleListAsCsv(reader, list, true);
  if (report != nullptr) *report = list.report();
  return sink.text;
}

HoleListOptions Program(GcodeDialect dialect, const char* unit, Machining machining) {
  HoleListOptions holes;
  holes.format = HoleFormat::kGcode;
  holes.drill_order = true;
  holes.unit = UnitNamed(unit);
  machining.dialect = dialect;
  holes.machining = machining;
  return holes;
}

TEST(GcodeProgram, WritesEachControllersWords) {
  const struct {
    HoleListOptions holes;
    const char* program;
  } cases[] = {
      // Canned cycles, a dwell in seconds, the place alone on the next blocks.
      {Program(GcodeDialect::kLinuxCnc, "mm",
               {.depth = 2,
                .feed = 80,
                .retract = 2,
                .clearance = 10,
                .dwell = 0.5,
                .spindle = 1000,
                .rapid = 5000}),
       "(drill program of d.dxf)\n(controller: linuxcnc, unit: mm)\n(origin: the drawing's 0,0)\n"
       "(3 holes, 2 tools)\n(T1: 1.6 mm, 2 holes)\n(T2: 3.2 mm, 1 hole)\n"
       "(depth 2, feed 80, retract 2, clearance 10, G98 back to clearance, dwell 0.5 s, spindle "
       "1000)\nG17 G90 G94\nG21\nG0 Z10\nT1 M6\nS1000 M3\nG98 G82 X0 Y5 Z-2 R2 P0.5 F80\n"
       "X20 Y5\nG80\nG0 Z10\nT2 M6\nS1000 M3\nG98 G82 X10 Y0 Z-2 R2 P0.5 F80\nG80\nG0 Z10\nM5\n"
       "M30\n"},
      // Every number with its point, and the R plane and Q on every cycle block; a dwell in ms.
      {Program(GcodeDialect::kFanuc, "mm",
               {.depth = 2, .feed = 80, .retract = 2, .clearance = 10, .peck = 1, .rapid = 5000}),
       "%\n(drill program of d.dxf)\n(controller: fanuc, unit: mm)\n(origin: the drawing's 0,0)\n"
       "(3 holes, 2 tools)\n(T1: 1.6 mm, 2 holes)\n(T2: 3.2 mm, 1 hole)\n"
       "(depth 2.0, feed 80.0, retract 2.0, clearance 10.0, G98 back to clearance, peck 1.0)\n"
       "G17 G90 G94\nG21\nG0 Z10.0\nT1 M6\nG98 G83 X0.0 Y5.0 Z-2.0 R2.0 Q1.0 F80.0\n"
       "X20.0 Y5.0 Z-2.0 R2.0 Q1.0\nG80\nG0 Z10.0\nT2 M6\nG98 G83 X10.0 Y0.0 Z-2.0 R2.0 Q1.0 "
       "F80.0\nG80\nG0 Z10.0\nM5\nM30\n%\n"},
      {Program(GcodeDialect::kFanuc, "mm",
               {.depth = 2,
                .feed = 80,
                .retract = 2,
                .clearance = 10,
                .dwell = 0.25,
                .tool_change = ToolChange::kNone,
                .rapid = 5000}),
       "G98 G82 X0.0 Y5.0 Z-2.0 R2.0 P250 F80.0\nX20.0 Y5.0 Z-2.0 R2.0 P250\n"},
      // No canned cycles: each written out, its pecks from the R plane and back into the hole a
      // hair above the last; G99 keeps to the R plane between holes; a stop names the drill.
      {Program(GcodeDialect::kGrbl, "in",
               {.depth = 0.08,
                .feed = 3,
                .retract = 0.1,
                .clearance = 0.5,
                .peck = 0.05,
                .tool_change = ToolChange::kPause,
                .retract_to_r = true,
                .rapid = 200}),
       "G0 Z0.5\nM0 (insert T1: 0.063 in, 2 holes)\nG0 X0 Y0.1969\nG0 Z0.1\nG1 Z0.05 F3\n"
       "G0 Z0.1\nG0 Z0.06\nG1 Z0\nG0 Z0.1\nG0 Z0.01\nG1 Z-0.05\nG0 Z0.1\nG0 Z-0.04\nG1 Z-0.08\n"
       "G0 Z0.1\nG0 X0.7874 Y0.1969\nG1 Z0.05\n"},
  };
  for (const auto& c : cases) {
    const std::string program = Written(kPlate, c.holes);
    EXPECT_NE(program.find(c.program), std::string::npos) << program;
  }
  // A Fanuc-style control holds eight digits: a hole at 123456 mm is refused, not cut short; the
  // others hold it.
  const std::string far =
      Header("AC1015", "ANSI_1252", "4") + Entities(CircleAt("123456", "0", "1"));
  const Machining machining{.depth = 1, .feed = 10, .retract = 2, .clearance = 10, .rapid = 5000};
  EXPECT_THROW(Written(far, Program(GcodeDialect::kFanuc, "mm", machining)), BeyondTheMachine);
  EXPECT_NE(Written(far, Program(GcodeDialect::kLinuxCnc, "mm", machining)).find("X123456 Y0"),
            std::string::npos);
}

// A drawing's name is the one text of the outside in a program: it stays a comment, whatever it
// holds, and an empty drawing is a program that moves to safety and ends.
TEST(GcodeProgram, KeepsTheNameOfTheDrawingInItsComment) {
  const HoleListOptions holes = Program(GcodeDialect::kLinuxCnc, "mm",
                                        {.depth = 1, .feed = 50, .clearance = 5, .rapid = 5000});
  const std::string program =
      Written(Header("AC1015", "ANSI_1252", "4") + Entities(""), holes, "a)\nG0 Z-50 (b\x1b.dxf");
  EXPECT_EQ(program,
            "(drill program of a]?G0 Z-50 [b?.dxf)\n(controller: linuxcnc, unit: mm)\n"
            "(origin: the drawing's 0,0)\n(0 holes, 0 tools)\n"
            "(depth 1, feed 50, retract 0, clearance 5, G98 back to clearance)\nG17 G90 G94\n"
            "G21\nG0 Z5\nM5\nM30\n");
}

// The time of a program is that of its moves: rapids at the rapid rate, feeds at the feed.
TEST(GcodeProgram, TimesItsMoves) {
  const HoleListOptions holes =
      Program(GcodeDialect::kGrbl, "mm",
              {.depth = 3, .feed = 60, .retract = 2, .clearance = 10, .dwell = 1.5, .rapid = 600});
  DrillJobReport report;
  Written(Header("AC1015", "ANSI_1252", "4") + Entities(CircleAt("30", "40", "1")), holes, "d.dxf",
          &report);
  // Up 10, across 50, down 8 and back up 13 at 600; 5 down at 60; the dwell.
  const double minutes = (10 + 50 + 8 + 13) / 600.0 + 5 / 60.0 + 1.5 / 60;
  ASSERT_TRUE(report.minutes);
  EXPECT_NEAR(*report.minutes, minutes, 1e-12);
}

TEST(FixedDecimals, WritesWhatAMachineReads) {
  const struct {
    double value;
    FixedForm form;
    const char* text;  // nullptr: none
  } cases[] = {
      {12.5, {3, false}, "12.5"},
      {10, {3, false}, "10"},
      {10, {3, true}, "10.0"},
      {-0.0004, {3, false}, "0"},  // no "-0"
      {-0.0004, {3, true}, "0.0"},
      {2.5, {0, false}, "2"},           // half to even
      {0.00125, {4, false}, "0.0013"},  // a hair over half-way in binary
      {1e11, {4, false}, "100000000000"},
      {2.675, {2, false}, "2.67"},  // just below half-way in binary
      {1e12, {3, false}, nullptr},
      {99999.999, {3, true, 1e5}, "99999.999"},
      {99999.9996, {3, true, 1e5}, nullptr},
      {1499.6, {0, false}, "1500"},
      {1e300 * 1e300, {3, false}, nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> text = FixedDecimals(c.value, c.form);
    if (c.text == nullptr) {
      EXPECT_FALSE(text) << c.value << " " << *text;
    } else {
      EXPECT_EQ(text.value_or("none"), c.text) << c.value;
    }
  }
}

TEST(StockDrills, FitTheNearestWithinTheTolerance) {
  const std::vector<double> drills{1, 1.5, 2.5, 3.2, 4.2};
  const struct {
    double diameter;
    double tolerance;
    std::optional<double> drill;
  } cases[] = {
      {3.2, 0, 3.2},   {3.18, 0.1, 3.2}, {3.3, 0.1, 3.2},  // 3.3 - 3.2 is a hair over 0.1
      {3.31, 0.1, {}}, {2, 0.5, 1.5},                      // as near to 1.5 as 2.5: the smaller
      {0.5, 0.5, 1},   {5, 0.5, {}},     {0, 0.1, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NearestDrill(c.diameter, drills, c.tolerance), c.drill) << c.diameter;
  }
}

// Tools of one drill are one, named by the drill in the hole table; those no drill fits stay
// apart, without one: a CSV lists them, a machine's file refuses them, or they are skipped.
TEST(StockDrills, NumberTheToolsByTheirDrills) {
  const std::string dxf =
      Header("AC1015", "ANSI_1252", "4") +
      Entities(CircleAt("0", "0", "1.59") + CircleAt("9", "0", "1.61") + CircleAt("5", "0", "1.6") +
               CircleAt("7", "0", "3.302") + CircleAt("1", "1", "0.5"));
  HoleListOptions holes = testing::Options({Column::kTool, Column::kDiameter});
  holes.unit = UnitNamed("mm");
  holes.drills = {1, 3.2, 6.5};
  holes.hole_table = true;
  DrillJobReport report;
  EXPECT_EQ(Written(dxf, holes, "d.dxf", &report),
            "\"工具\",\"直径\",\"ドリル\",\"個数\"\r\n\"T1\",1,1,1\r\n\"T2\",3.18,3.2,3\r\n"
            "\"T3\",6.604,,1\r\n");
  ASSERT_EQ(report.unfitted.size(), 1u);
  EXPECT_EQ(DiametersText(report.unfitted), "6.604 (1)");

  holes.hole_table = false;
  holes.format = HoleFormat::kExcellon;
  holes.drill_order = true;
  EXPECT_THROW(Written(dxf, holes), NoDrillFits);
  holes.skip_unfitted = true;
  EXPECT_EQ(Written(dxf, holes, "d.dxf", &report),
            "M48\r\nMETRIC\r\nT1C1.0\r\nT2C3.2\r\n%\r\nG90\r\nG05\r\nT1\r\nX1.0Y1.0\r\nT2\r\n"
            "X0.0Y0.0\r\nX5.0Y0.0\r\nX9.0Y0.0\r\nM30\r\n");
}

}  // namespace
}  // namespace velunor
