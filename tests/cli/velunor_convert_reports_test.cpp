// What velunor-convert reports of a hole list: the unit it writes in and the doubt of it, the
// drill job, the circles in blocks and the holes that --shapes would take.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dxf_builder.h"
#include "run_converter.h"
#include "test_support.h"

namespace velunor {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The hole list names the drawing's unit, and refuses to convert from a unit it does not know.
TEST(VelunorConvert, WritesAHoleListInTheUnitAskedFor) {
  TempDir dir;
  const auto drawing = [](const char* insunits) {
    return testing::Dxf({{"  0", "SECTION"},
                         {"  2", "HEADER"},
                         {"  9", "$INSUNITS"},
                         {" 70", insunits},
                         {"  0", "ENDSEC"}}) +
           kDrawing;
  };
  WriteFile(dir.File("inch.dxf"), drawing("1"));
  WriteFile(dir.File("none.dxf"), drawing("0"));
  WriteFile(dir.File("none.csv"), "old\r\n");
  WriteFile(dir.File("bare.dxf"), kDrawing);
  WriteFile(dir.File("imperial.dxf"), testing::Dxf({{"  0", "SECTION"},
                                                    {"  2", "HEADER"},
                                                    {"  9", "$MEASUREMENT"},
                                                    {" 70", "0"},
                                                    {"  0", "ENDSEC"}}) +
                                          kDrawing);
  const Outcome run = RunConverter(
      dir, {"--units=mm", "--columns=d", "inch.dxf", "none.dxf", "bare.dxf", "imperial.dxf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "inch.dxf -> inch.csv: 1 circle, inches converted to millimetres\n"
            "velunor-convert: none.dxf: the drawing states no unit ($INSUNITS is 0, unitless), so "
            "its lengths cannot be converted: give --assume-units=UNIT with the unit of its "
            "lengths\n"
            "velunor-convert: bare.dxf: the drawing states no unit ($INSUNITS is not set), so its "
            "lengths cannot be converted: give --assume-units=UNIT with the unit of its lengths\n"
            "velunor-convert: imperial.dxf: the drawing states no unit ($INSUNITS is not set), so "
            "its lengths cannot be converted: give --assume-units=UNIT with the unit of its "
            "lengths\n");
  EXPECT_EQ(ReadFile(dir.File("inch.csv")), "\"\x92\xBC\x8C\x61\"\r\n152.4\r\n");
  EXPECT_EQ(ReadFile(dir.File("none.csv")), "old\r\n");
  EXPECT_EQ(RunConverter(dir, {"--shapes", "-o", "-", "none.dxf"}).err,
            "none.dxf -> -: 1 circle, no unit stated\n");
  // A unit assumed where none is stated; a drawing that states one keeps its own.
  const Outcome assumed = RunConverter(
      dir, {"--assume-units=IN", "--units=mm", "--columns=d", "imperial.dxf", "inch.dxf"});
  EXPECT_EQ(assumed.err,
            "imperial.dxf -> imperial.csv: 1 circle, inches (assumed) converted to millimetres\n"
            "inch.dxf -> inch.csv: 1 circle, inches converted to millimetres\n");
  EXPECT_EQ(ReadFile(dir.File("imperial.csv")), ReadFile(dir.File("inch.csv")));
  EXPECT_EQ(RunConverter(dir, {"--assume-units=cm", "-o", "-", "none.dxf"}).err,
            "none.dxf -> -: 1 circle, centimetres (assumed)\n");
  // A unit given overrules what the drawing states and what would be assumed.
  for (const char* drawing : {"inch.dxf", "none.dxf"}) {
    EXPECT_EQ(RunConverter(dir, {"--drawing-units=mm", "--assume-units=in", "--units=mm", "-o", "-",
                                 drawing})
                  .err,
              std::string(drawing) + " -> -: 1 circle, millimetres (given)\n");
  }
  // A unit that makes an implausible part is doubted, under -q too: a board in inches that says
  // millimetres, a plate in millimetres that says inches.
  const auto plate = [](const char* insunits, const char* r, const char* far) {
    return testing::Header("AC1015", "ANSI_1252", insunits) +
           testing::Entities(testing::Circle("0", "0", "0", r) + testing::Circle(far, "2", "0", r));
  };
  WriteFile(dir.File("board.dxf"), plate("4", "0.0787", "4.3"));
  WriteFile(dir.File("plate.dxf"), plate("1", "0.2", "3400"));
  EXPECT_EQ(RunConverter(dir, {"-q", "--shapes", "board.dxf", "plate.dxf"}).err,
            "velunor-convert: board.dxf: holes of at most 0.157 mm on a part of 4.3 x 2 mm: if "
            "its lengths are inches or centimetres, give --drawing-units=in or cm\n"
            "velunor-convert: plate.dxf: a part of 3.4e+03 x 2 in: if its lengths are millimetres, "
            "give --drawing-units=mm\n");
  EXPECT_EQ(RunConverter(dir, {"-q", "--shapes", "--drawing-units=in", "board.dxf"}).err, "");
}

// What a report says of a drill job, and of circles that only --world would write.
TEST(VelunorConvert, ReportsTheDrillJobAndTheCirclesInBlocks) {
  TempDir dir;
  const std::string holes =
      testing::Circle("10", "0", "0", "1") + testing::Circle("1", "0", "0", "1") +
      testing::Circle("1", "0", "0", "1") + testing::Circle("5", "0", "0", "2");
  WriteFile(dir.File("plate.dxf"),
            testing::Header("AC1015", "ANSI_1252", "4") + testing::Entities(holes));
  const Outcome job = RunConverter(dir, {"--order=drill", "--columns=tool,x", "plate.dxf"});
  EXPECT_EQ(job.err,
            "plate.dxf -> plate.csv: 3 circles, millimetres, 2 tools\n"
            "velunor-convert: plate.dxf: travel 15 mm (as drawn: 23 mm)\n"
            "velunor-convert: plate.dxf: 1 repeated hole left out: drawn more than once\n");
  EXPECT_EQ(ReadFile(dir.File("plate.csv")),
            "\"\x8D\x48\x8B\xEF\",\"X\"\r\n\"T1\",1\r\n\"T1\",10\r\n\"T2\",5\r\n");

  WriteFile(dir.File("blocks.dxf"),
            testing::Blocks(testing::Block("HOLE", testing::Circle("0", "0", "0", "1"))) +
                testing::Entities(testing::Dxf(
                    {{"  0", "INSERT"}, {"  2", "HOLE"}, {" 70", "3"}, {" 44", "5"}})));
  const char* hint =
      "velunor-convert: blocks.dxf: 3 circles in blocks not written: give --world to place them\n";
  EXPECT_EQ(RunConverter(dir, {"blocks.dxf"}).err,
            "blocks.dxf -> blocks.csv: 0 circles\n" + std::string(hint));
  EXPECT_EQ(RunConverter(dir, {"--shapes", "blocks.dxf"}).err,
            "blocks.dxf -> blocks.csv: 0 circles, no unit stated\n" + std::string(hint));
  EXPECT_EQ(RunConverter(dir, {"--world", "blocks.dxf"}).err,
            "blocks.dxf -> blocks.csv: 3 circles\n");
  // -q stops the report, not the warning, in the window's rows as in a hole list's.
  EXPECT_EQ(RunConverter(dir, {"-q", "blocks.dxf"}).err, hint);
  EXPECT_EQ(RunConverter(dir, {"-q", "--shapes", "--order=drill", "blocks.dxf"}).err, hint);
  EXPECT_EQ(RunConverter(dir, {"-q", "--world", "blocks.dxf"}).err, "");

  // Where no circle is written, the holes that --shapes would take are named, under -q too.
  const std::string ellipse = testing::Dxf(
      {{"  0", "ELLIPSE"}, {" 10", "0"}, {" 20", "0"}, {" 11", "2"}, {" 21", "0"}, {" 40", "1"}});
  const std::string arcs =
      testing::Dxf({{"  0", "ARC"}, {" 10", "9"}, {" 40", "1"}, {" 50", "0"}, {" 51", "180"}}) +
      testing::Dxf({{"  0", "ARC"}, {" 10", "9"}, {" 40", "1"}, {" 50", "180"}, {" 51", "360"}});
  WriteFile(dir.File("shapes.dxf"), testing::Entities(ellipse + arcs));
  const char* shapes_hint =
      "velunor-convert: shapes.dxf: 2 holes drawn otherwise than as circles not written: give "
      "--shapes to take them\n";
  EXPECT_EQ(RunConverter(dir, {"shapes.dxf"}).err,
            "shapes.dxf -> shapes.csv: 0 circles\n" + std::string(shapes_hint));
  EXPECT_EQ(RunConverter(dir, {"-q", "--world", "shapes.dxf"}).err, shapes_hint);
  EXPECT_EQ(RunConverter(dir, {"-q", "--shapes", "shapes.dxf"}).err, "");
  EXPECT_EQ(RunConverter(dir, {"-q", "--layers=holes", "shapes.dxf"}).err, "")
      << "none on the layers asked for";
  WriteFile(dir.File("shapes.dxf"),
            testing::Entities(ellipse + arcs + testing::Circle("5", "5", "0", "1")));
  EXPECT_EQ(RunConverter(dir, {"-q", "shapes.dxf"}).err, "");
}
// A drill file goes beside its SOURCE as SOURCE.drl, reported as a CSV is.
TEST(VelunorConvert, WritesADrillFileBesideItsSource) {
  TempDir dir;
  WriteFile(dir.File("plate.dxf"), testing::Header("AC1015", "ANSI_1252", "4") +
                                       testing::Entities(testing::Circle("10", "0", "0", "1") +
                                                         testing::Circle("1", "0", "0", "2")));
  const Outcome run = RunConverter(dir, {"-q", "--format=excellon", "--units=mm", "plate.dxf"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir.File("plate.drl")),
            "M48\r\nMETRIC\r\nT1C2.0\r\nT2C4.0\r\n%\r\nG90\r\nG05\r\nT1\r\nX10.0Y0.0\r\nT2\r\n"
            "X1.0Y0.0\r\nM30\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("plate.csv")));
}

}  // namespace
}  // namespace velunor
