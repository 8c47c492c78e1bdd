// What velunor-convert writes for a machine: a program beside its SOURCE from the work origin asked
// for, the stock drills fitted or refused, and the options a shop keeps in files and jobs.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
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

// A 100 x 50 mm plate outlined at (100, 50), with holes of 3.2 at (110, 60) and (190, 90).
std::string Plate(const char* insunits = "4") {
  return testing::Header("AC1015", "ANSI_1252", insunits) +
         testing::Entities(testing::Dxf({{"  0", "LWPOLYLINE"},
                                         {" 90", "4"},
                                         {" 70", "1"},
                                         {" 10", "100"},
                                         {" 20", "50"},
                                         {" 10", "200"},
                                         {" 20", "50"},
                                         {" 10", "200"},
                                         {" 20", "100"},
                                         {" 10", "100"},
                                         {" 20", "100"}}) +
                           testing::Circle("110", "60", "0", "1.6") +
                           testing::Circle("190", "90", "0", "1.6"));
}

TEST(VelunorConvert, WritesAProgramBesideItsSourceFromTheOrigin) {
  TempDir dir;
  WriteFile(dir.File("plate.dxf"), Plate());
  const Outcome run =
      RunConverter(dir, {"--job=drill", "--units=mm", "--gcode=linuxcnc", "--depth=3", "--feed=100",
                         "--origin=lower-left", "plate.dxf"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string program = ReadFile(dir.File("plate.ngc"));
  EXPECT_NE(program.find("G98 G81 X10 Y10 Z-3 R2 F100\nX90 Y40\n"), std::string::npos) << program;
  EXPECT_NE(program.find("(origin: the lower left corner of the drawing's extents, at X100 Y50)"),
            std::string::npos);
  EXPECT_NE(run.err.find("plate.dxf -> plate.ngc: 2 circles, millimetres, 1 tool\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("origin at 100, 50 mm: the lower-left corner of the extents, 100 x 50 mm"),
            std::string::npos);
  EXPECT_NE(run.err.find("the program takes about 0 min "), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("plate.csv")));
}

// Every coordinate starts at the origin asked for: the CSV's as the program's.
TEST(VelunorConvert, WritesEveryCoordinateFromTheOrigin) {
  TempDir dir;
  WriteFile(dir.File("plate.dxf"), Plate());
  const struct {
    const char* origin;
    const char* csv;
  } cases[] = {
      {"--origin=drawing", "110,60\r\n190,90\r\n"},
      {"--origin=lower-left", "10,10\r\n90,40\r\n"},
      {"--origin=center", "-40,-15\r\n40,15\r\n"},
      {"--origin=100.5, -2", "9.5,62\r\n89.5,92\r\n"},
  };
  for (const auto& c : cases) {
    const Outcome run =
        RunConverter(dir, {"-q", "--units=mm", "--columns=x,y", c.origin, "-o", "-", "plate.dxf"});
    EXPECT_EQ(run.out.substr(run.out.find("\r\n") + 2), c.csv) << c.origin << run.err;
  }
  // A drawing longer than what the conversion reads ahead, its extents read first.
  std::string holes;
  for (int i = 0; i <= 20'000; ++i) holes += testing::Circle(std::to_string(i), "7", "0", "0.5");
  WriteFile(dir.File("long.dxf"),
            testing::Header("AC1015", "ANSI_1252", "4") + testing::Entities(holes));
  const Outcome run = RunConverter(
      dir, {"-q", "--units=mm", "--columns=x", "--origin=center", "-o", "-", "long.dxf"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.ends_with("\r\n10000\r\n")) << run.err;
}

// The picture of holes written in another unit from another origin is the picture of the drawing:
// its outline is drawn in the frame of the holes.
TEST(VelunorConvert, PreviewsTheOutlineInTheFrameOfTheHoles) {
  TempDir dir;
  WriteFile(dir.File("plate.dxf"), Plate());
  const auto drawn = [&](std::vector<std::string> options) {
    options.insert(options.end(), {"-q", "--preview=p.svg", "-o", "p.csv", "plate.dxf"});
    EXPECT_EQ(RunConverter(dir, options).status, 0);
    const std::string svg = ReadFile(dir.File("p.svg"));
    std::string marks;
    const std::regex mark(
        R"(<circle class="hole" cx="[^"]*" cy="[^"]*"|class="outline" d="[^"]*")");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), mark); it != std::sregex_iterator();
         ++it) {
      marks += it->str() + "\n";
    }
    return marks;
  };
  const std::string as_drawn = drawn({"--units=mm"});
  EXPECT_NE(as_drawn.find("class=\"outline\""), std::string::npos);
  EXPECT_EQ(drawn({"--units=in", "--origin=lower-left"}), as_drawn);
  // The legend says the unit as the report does.
  EXPECT_NE(ReadFile(dir.File("p.svg")).find("unit: millimetres converted to inches"),
            std::string::npos);
  WriteFile(dir.File("plate.dxf"), Plate("0"));
  drawn({"--assume-units=mm", "--units=mm"});
  EXPECT_NE(ReadFile(dir.File("p.svg")).find("unit: millimetres (assumed)"), std::string::npos);
}

// Tools take the nearest stock drill; holes that none fits are named, refused by a machine's file
// with nothing written, or left out where asked.
TEST(VelunorConvert, FitsTheStockDrillsOrSaysWhichHolesNoneFits) {
  TempDir dir;
  WriteFile(dir.File("plate.dxf"), testing::Header("AC1015", "ANSI_1252", "4") +
                                       testing::Entities(testing::Circle("0", "0", "0", "1.6") +
                                                         testing::Circle("9", "0", "0", "3.302")));
  WriteFile(dir.File("rack.txt"), "# the rack\n3.2  # jobber\n 6.0, 8\r\n");
  const Outcome refused =
      RunConverter(dir, {"--format=excellon", "--units=mm", "--drills=@rack.txt", "plate.dxf"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "velunor-convert: plate.dxf: no stock drill fits the holes of 6.604 (1): give --drills "
            "with one, a larger --drill-tolerance, or --unfitted=skip\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("plate.drl")));

  const Outcome skipped = RunConverter(dir, {"--format=excellon", "--units=mm",
                                             "--drills=@rack.txt", "--unfitted=skip", "plate.dxf"});
  EXPECT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_NE(skipped.err.find("1 hole left out: no stock drill fits it"), std::string::npos);
  EXPECT_NE(ReadFile(dir.File("plate.drl")).find("T1C3.2\r\n%"), std::string::npos);

  const Outcome listed = RunConverter(dir, {"--units=mm", "--drills=3.2", "--hole-table", "-o", "-",
                                            "--encoding=utf-8", "plate.dxf"});
  EXPECT_EQ(listed.out,
            "\"工具\",\"直径\",\"ドリル\",\"個数\"\r\n\"T1\",3.2,3.2,1\r\n\"T2\",6.604,,1\r\n");
  EXPECT_NE(listed.err.find("plate.dxf: no stock drill fits the holes of 6.604 (1)\n"),
            std::string::npos);
}

// A shop's options in files and the drill job, shown as they add up: a later option overrides an
// earlier one, a file takes the place of its option, and a line that is no option is named.
TEST(VelunorConvert, ReadsOptionsFromFilesAndJobs) {
  TempDir dir;
  WriteFile(dir.File("shop.opt"),
            "# our mill\n--gcode=fanuc\n  --depth=4  \n\n--feed=120\n--options-file=more.opt\n");
  WriteFile(dir.File("more.opt"), "--drills=3.2,6.5\n");
  const Outcome shown = RunConverter(
      dir, {"--job=drill", "--units=mm", "--options-file=shop.opt", "--depth=5", "--show-options"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out,
            "--world\n--shapes\n--order=drill\n--decimal-separator=.\n"
            "--concentric=innermost\n--units=mm\n--gcode=fanuc\n--depth=4\n--feed=120\n"
            "--drills=3.2,6.5\n--depth=5\n");
  // What it shows is an options file of its own, and converts as the command line does.
  WriteFile(dir.File("shown.opt"), shown.out);
  WriteFile(dir.File("plate.dxf"), Plate());
  EXPECT_EQ(RunConverter(dir, {"--options-file=shown.opt", "plate.dxf"}).status, 0);
  EXPECT_EQ(RunConverter(dir, {"-q", "--options-file=shop.opt", "--job=drill", "--units=mm",
                               "--depth=5", "-o", "again.ngc", "plate.dxf"})
                .status,
            0);
  EXPECT_EQ(ReadFile(dir.File("again.ngc")), ReadFile(dir.File("plate.ngc")));

  const struct {
    const char* file;
    const char* error;
  } cases[] = {
      {"--depth=3\nplate.dxf\n", "velunor-convert: bad.opt:2: 'plate.dxf' is not an option\n"},
      {"--depth\n",
       "velunor-convert: bad.opt:1: '--depth' needs a value: write it as "
       "--NAME=VALUE\n"},
      {"--depth 3\n", "velunor-convert: bad.opt:1: '--depth 3' is not an option\n"},
      {"--gcode=fanuc\n--feed=fast\n",
       "velunor-convert: bad.opt:2: invalid --feed 'fast': it must be a number, 0 or more\n"},
      {"--options-file=bad.opt\n",
       "velunor-convert: options files name one another more than 8 "
       "deep\n"},
  };
  for (const auto& c : cases) {
    WriteFile(dir.File("bad.opt"), c.file);
    const Outcome bad = RunConverter(dir, {"--options-file=bad.opt", "plate.dxf"});
    EXPECT_EQ(bad.status, 2) << c.file;
    EXPECT_EQ(bad.err.substr(0, bad.err.find("Try")), c.error);
  }
}

}  // namespace
}  // namespace velunor
