// The drill job made of a hole list: rounding, repeats, tools and the hole table, POINT marks,
// hidden layers through blocks, the drill order, the hint toward --world, each on a small drawing
// worked out by hand; and the corpus drawings that asked for it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "dxf_builder.h"
#include "holes/listed_holes.h"

namespace velunor {
namespace {

using testing::Block;
using testing::Blocks;
using testing::CircleOn;
using testing::Dxf;
using testing::Entities;
using testing::FillingSink;
using testing::Header;
using testing::InsertOn;
using testing::Listed;
using testing::ListHoles;
using testing::Options;
using testing::TempDir;
using testing::WriteFile;

std::string CircleAt(const char* x, const char* y, const char* r) {
  return Dxf({{"  0", "CIRCLE"}, {" 10", x}, {" 20", y}, {" 30", "0"}, {" 40", r}});
}
std::string PointOn(const char* layer, const char* x, const char* y) {
  return Dxf({{"  0", "POINT"}, {"  8", layer}, {" 10", x}, {" 20", y}, {" 30", "0"}});
}

TEST(DrillJob, RoundsEveryNumberHalfToEvenAfterTheUnit) {
  const struct {
    const char* insunits;
    const char* x;
    const char* r;
    int digits;
    const char* csv;
  } cases[] = {
      {"4", "0.125", "1", 2, "0.12,2\r\n"},  // half-way in binary too: to the even one
      {"4", "0.375", "1", 2, "0.38,2\r\n"},
      {"4", "2.675", "1", 2, "2.67,2\r\n"},  // just below half-way in binary
      {"4", "-0.0004", "1", 3, "0,2\r\n"},   // no "-0"
      {"4", "423.500013962676", "7.00000000006", 3, "423.5,14\r\n"},
      {"4", "1", "0.0004", 3, "1,0.001\r\n"},  // the diameter is rounded, not twice the radius
      {"4", "1", "0.0002", 3, ""},             // a diameter rounded to 0 is no hole
      // Inches to millimetres first: a diameter of 7.9375 mm exactly, half-way, to the even one.
      {"1", "1", "0.15625", 3, "25.4,7.938\r\n"},
  };
  for (const auto& c : cases) {
    HoleListOptions holes = Options({Column::kX, Column::kDiameter});
    holes.unit = UnitNamed("mm");
    holes.digits = c.digits;
    const Listed listed = ListHoles(
        Header("AC1015", "ANSI_1252", c.insunits) + Entities(CircleAt(c.x, "0", c.r)), holes);
    EXPECT_EQ(listed.csv, c.csv) << c.x << " " << c.r;
    EXPECT_EQ(listed.result.omitted[HoleFate::kFlattened], *c.csv == '\0' ? 1u : 0u) << c.r;
  }
}

TEST(DrillJob, WritesOneRowPerHoleKeepingTheFirst) {
  // Holes 2 and 3 repeat hole 1 (3 drawn 1.2e-6 away, within the tolerance); 4 has another
  // diameter, 5 another place.
  const std::string dxf = Entities(CircleOn("A", "1", "5", "1") + CircleOn("B", "2", "5", "1") +
                                   CircleOn("A", "3", "5.0000012", "1") +
                                   CircleOn("A", "4", "5", "2") + CircleOn("A", "5", "5.1", "1"));
  const struct {
    bool keep_repeats;
    double tolerance;
    const char* handles;
    std::uint64_t repeated;
  } cases[] = {
      {false, kDefaultTolerance, "1 4 5", 2},
      {true, kDefaultTolerance, "1 2 3 4 5", 0},
      {false, 0, "1 3 4 5", 1},
      {false, 0.2, "1 4", 3},
  };
  for (const auto& c : cases) {
    HoleListOptions holes = Options({Column::kHandle});
    holes.keep_repeats = c.keep_repeats;
    holes.tolerance = c.tolerance;
    const Listed listed = ListHoles(dxf, holes);
    std::string handles;
    for (const char ch : listed.csv) {
      if (ch >= '0' && ch <= '9')
        handles += handles.empty() ? std::string(1, ch) : std::string(" ") + ch;
    }
    EXPECT_EQ(handles, c.handles) << c.tolerance;
    EXPECT_EQ(listed.result.omitted[HoleFate::kRepeated], c.repeated) << c.tolerance;
    EXPECT_EQ(listed.result.circles, 5 - c.repeated);
  }
  // A block placed twice at one place draws its holes twice.
  const std::string twice = Blocks(Block("P", CircleOn("0", "C", "1", "1"))) +
                            Entities(InsertOn("P", "0", "I1") + InsertOn("P", "0", "I2"));
  const Listed placed = ListHoles(twice, Options({Column::kHandle}));
  EXPECT_EQ(placed.csv, "\"I1/C\"\r\n");
  EXPECT_EQ(placed.result.omitted[HoleFate::kRepeated], 1u);
}

// Written on two threads, a plain list without repeats is that of one, across many blocks of
// holes: the rows, the repeats and the hidden ones. A failure to write while the second thread
// works comes out.
TEST(DrillJob, OneRowPerHoleOnTwoThreadsAsOnOne) {
  std::string dxf = Dxf({{"  0", "SECTION"},
                         {"  2", "TABLES"},
                         {"  0", "TABLE"},
                         {"  2", "LAYER"},
                         {"  0", "LAYER"},
                         {"  2", "OFF"},
                         {" 70", "0"},
                         {" 62", "-7"},
                         {"  0", "ENDTAB"},
                         {"  0", "ENDSEC"}});
  std::string circles;
  for (int i = 0; i < 30000; ++i) {
    // Places repeat from the 7001st circle on; a fifth lie on a layer that is off.
    const std::string x = std::to_string(i % 7000), handle = std::to_string(i + 1);
    circles += CircleOn(i % 5 == 0 ? "OFF" : "ON", handle.c_str(), x.c_str(), "1");
  }
  dxf += Entities(circles);
  const HoleListOptions holes = Options({Column::kX, Column::kLayer, Column::kHandle});
  const Listed one = ListHoles(dxf, holes, true, 1);
  const Listed two = ListHoles(dxf, holes, true, 2);
  EXPECT_EQ(two.csv, one.csv);
  EXPECT_EQ(one.result.circles, 7000u);
  EXPECT_EQ(two.result.circles, 7000u);
  EXPECT_EQ(two.result.omitted[HoleFate::kRepeated], 23000u);
  EXPECT_EQ(two.report.hidden, one.report.hidden);
  EXPECT_EQ(one.report.hidden, 1400u);
  // Blocks of lines too long to be made ahead (long layer names) are made by the writing, in turn.
  const std::string long_layer(400, 'L');
  std::string long_lines;
  for (int i = 0; i < 12000; ++i) {
    const std::string x = std::to_string(i % 9000), handle = std::to_string(i + 1);
    long_lines +=
        CircleOn(i / 3000 % 2 == 0 ? long_layer.c_str() : "ON", handle.c_str(), x.c_str(), "1");
  }
  const Listed long_one = ListHoles(Entities(long_lines), holes, true, 1);
  EXPECT_EQ(ListHoles(Entities(long_lines), holes, true, 2).csv, long_one.csv);
  EXPECT_EQ(long_one.result.circles, 9000u);
  // A drill job's lines are made in blocks on the threads, those past a block's bytes in their
  // turn.
  HoleListOptions job = Options({Column::kTool, Column::kX, Column::kLayer});
  job.drill_order = true;
  std::string many;
  for (int i = 0; i < 40000; ++i) {
    const std::string x = std::to_string(i), handle = std::to_string(i + 1);
    many += CircleOn(i / 5000 % 2 == 0 ? long_layer.c_str() : "ON", handle.c_str(), x.c_str(),
                     i % 3 == 0 ? "1" : "2");
  }
  const Listed job_one = ListHoles(Entities(many), job, true, 1);
  EXPECT_EQ(ListHoles(Entities(many), job, true, 3).csv, job_one.csv);
  EXPECT_EQ(job_one.result.circles, 40000u);
  // On more threads, a plain list's repeats are found in bands of cells and its lines made in
  // blocks: again the bytes of one thread.
  std::string drawn_again;
  for (int i = 0; i < 70000; ++i) {
    const std::string x = std::to_string(i % 50000), handle = std::to_string(i + 1);
    drawn_again += CircleOn(i % 7 == 0 ? "OFF" : "ON", handle.c_str(), x.c_str(), "1");
  }
  const Listed plain_one = ListHoles(Entities(drawn_again), holes, true, 1);
  EXPECT_EQ(ListHoles(Entities(drawn_again), holes, true, 6).csv, plain_one.csv);
  EXPECT_EQ(plain_one.result.omitted[HoleFate::kRepeated], 20000u);

  FillingSink full(100000);
  TempDir dir;
  WriteFile(dir.File("d.dxf"), dxf);
  DxfTextReader reader;
  reader.Open(dir.File("d.dxf"));
  HoleListJob list(full, '.', holes, 2);
  EXPECT_THROW(WriteHoleListAsCsv(reader, list, true), std::system_error);
}

TEST(DrillJob, NumbersToolsByDiameterAndWritesTheHoleTable) {
  // Two 0.8 holes, one whose diameter binary noise made 0.799999999999996, a 10 and a 5.
  const std::string dxf = Entities(CircleAt("0", "0", "0.4") + CircleAt("1", "0", "5") +
                                   CircleAt("2", "0", "0.399999999999998") +
                                   CircleAt("3", "0", "0.4") + CircleAt("4", "0", "2.5"));
  HoleListOptions holes = Options({Column::kX, Column::kTool});
  EXPECT_EQ(ListHoles(dxf, holes).csv,
            "0,\"T1\"\r\n1,\"T3\"\r\n2,\"T1\"\r\n3,\"T1\"\r\n4,\"T2\"\r\n");
  holes.hole_table = true;
  const Listed table = ListHoles(dxf, holes);
  // The diameter of a tool is the one most of its holes have.
  EXPECT_EQ(table.csv, "\"T1\",0.8,3\r\n\"T2\",5,1\r\n\"T3\",10,1\r\n");
  EXPECT_EQ(table.report.tools, 3u);
  holes.tool_tolerance = 0;
  EXPECT_EQ(ListHoles(dxf, holes).csv,
            "\"T1\",0.799999999999996,1\r\n\"T2\",0.8,2\r\n\"T3\",5,1\r\n\"T4\",10,1\r\n");
  // The noise of a drawing is one tool, the next stock drill another; a tolerance of one's own
  // takes in more.
  const std::string noisy = Entities(CircleAt("0", "0", "1.496") + CircleAt("1", "0", "1.5") +
                                     CircleAt("2", "0", "1.5015") + CircleAt("3", "0", "1.5") +
                                     CircleAt("4", "0", "1.55"));
  holes.tool_tolerance.reset();
  EXPECT_EQ(ListHoles(noisy, holes).csv, "\"T1\",3,4\r\n\"T2\",3.1,1\r\n");
  holes.tool_tolerance = 0.2;
  EXPECT_EQ(ListHoles(noisy, holes).csv, "\"T1\",3,5\r\n");
  // The table's header, in the CSV's encoding, after a byte-order mark where asked for.
  testing::TempDir dir;
  testing::WriteFile(dir.File("d.dxf"), dxf);
  holes.encoding = CsvEncoding::kUtf8WithBom;
  DxfTextReader reader;
  reader.Open(dir.File("d.dxf"));
  testing::StringSink sink;
  HoleListJob list(sink, '.', holes);
  WriteHoleListAsCsv(reader, list, true);
  EXPECT_EQ(sink.text.substr(0, sink.text.find("\r\n")),
            "\xEF\xBB\xBF\"\xE5\xB7\xA5\xE5\x85\xB7\",\"\xE7\x9B\xB4\xE5\xBE\x84\","
            "\"\xE5\x80\x8B\xE6\x95\xB0\"");
}

// Holes outside the diameters asked for are left out and counted by kind; a drill mark has no
// size.
TEST(DrillJob, LeavesOutHolesOutsideTheSizesAskedFor) {
  const std::string dxf =
      Entities(CircleAt("0", "0", "0.1") + CircleAt("1", "0", "1.5") + CircleAt("2", "0", "12.5") +
               Dxf({{"  0", "POINT"}, {" 10", "3"}, {" 20", "0"}}));
  HoleListOptions holes = Options({Column::kX, Column::kDiameter});
  holes.points = true;
  holes.min_diameter = 0.5;
  holes.max_diameter = 20;
  const Listed listed = ListHoles(dxf, holes);
  EXPECT_EQ(listed.csv, "1,3\r\n3,0\r\n");
  EXPECT_EQ(listed.result.omitted[HoleFate::kTooSmall], 1u);
  EXPECT_EQ(listed.result.omitted[HoleFate::kTooLarge], 1u);
  holes.max_diameter = 25;  // a size that is asked for is taken
  EXPECT_EQ(ListHoles(dxf, holes).csv, "1,3\r\n2,25\r\n3,0\r\n");
}

// Of holes that share a centre, the innermost alone where asked: a counterbore's ring and a knob's
// outline are left out and counted, a hole beside them and a drill mark at the centre stay.
TEST(DrillJob, KeepsTheInnermostOfConcentricHolesWhereAsked) {
  const std::string dxf =
      Entities(CircleAt("0", "0", "3") + CircleAt("0", "0", "1.5") + CircleAt("0.00005", "0", "5") +
               CircleAt("9", "0", "2") + Dxf({{"  0", "POINT"}, {" 10", "9"}, {" 20", "0"}}));
  HoleListOptions holes = Options({Column::kX, Column::kDiameter});
  holes.points = true;
  EXPECT_EQ(ListHoles(dxf, holes).csv, "0,6\r\n0,3\r\n5E-5,10\r\n9,4\r\n9,0\r\n");
  // A drill job counts them.
  HoleListOptions job = holes;
  job.hole_table = true;
  EXPECT_EQ(ListHoles(dxf, job).report.concentric, 2u);
  holes.innermost = true;
  for (const bool keep_repeats : {false, true}) {
    holes.keep_repeats = keep_repeats;
    const Listed innermost = ListHoles(dxf, holes);
    EXPECT_EQ(innermost.csv, "0,3\r\n9,4\r\n9,0\r\n") << keep_repeats;
    EXPECT_EQ(innermost.result.omitted[HoleFate::kConcentric], 2u);
    EXPECT_EQ(innermost.result.circles, 3u);
  }
}

// An Excellon drill file: the tools before the holes, the holes tool by tool in drill order, every
// number with its point and the format's decimals at most, none with an exponent, in inches too.
TEST(DrillJob, WritesAnExcellonDrillFile) {
  const std::string dxf = Header("AC1015", "ANSI_1252", "4") +
                          Entities(CircleAt("10", "0", "1.6") + CircleAt("-0.00005", "0", "0.8") +
                                   CircleAt("20", "0", "0.8") + CircleAt("2.00049", "0", "1.6"));
  HoleListOptions holes;
  holes.format = HoleFormat::kExcellon;
  holes.drill_order = true;
  holes.unit = UnitNamed("mm");
  testing::TempDir dir;
  testing::WriteFile(dir.File("d.dxf"), dxf);
  const auto drill_file = [&] {
    DxfTextReader reader;
    reader.Open(dir.File("d.dxf"));
    testing::StringSink sink;
    HoleListJob list(sink, ',', holes);
    WriteHoleListAsCsv(reader, list, true);
    return sink.text;
  };
  EXPECT_EQ(drill_file(),
            "M48\r\nMETRIC\r\nT1C1.6\r\nT2C3.2\r\n%\r\nG90\r\nG05\r\nT1\r\nX0.0Y0.0\r\n"
            "X20.0Y0.0\r\nT2\r\nX10.0Y0.0\r\nX2.0Y0.0\r\nM30\r\n");
  holes.unit = UnitNamed("in");
  EXPECT_EQ(drill_file(),
            "M48\r\nINCH\r\nT1C0.063\r\nT2C0.126\r\n%\r\nG90\r\nG05\r\nT1\r\nX0.0Y0.0\r\n"
            "X0.7874Y0.0\r\nT2\r\nX0.3937Y0.0\r\nX0.0788Y0.0\r\nM30\r\n");
}

// A list holds no more holes than it may: past them it fails, and names the way out.
TEST(DrillJob, HoldsABoundedNumberOfHoles) {
  HeldHoles held(false, 2);
  const FoundHole row{{}, "CIRCLE", "0", "", false};
  held.Add({1, 0, 0, 1, 2}, row);
  held.Add({2, 0, 0, 1, 2}, row);
  try {
    held.Add({3, 0, 0, 1, 2}, row);
    ADD_FAILURE() << "a third hole was held";
  } catch (const TooManyHoles& error) {
    EXPECT_NE(std::string(error.what()).find("more than 2 holes"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("--keep-repeats"), std::string::npos);
  }
  EXPECT_EQ(held.size(), 2u);
  // Handles: one shared by the copies of an array is held once; long handles of their own are held
  // within a bound, past which the list fails rather than take memory without end.
  const std::string long_handle(1 << 20, 'H');
  HeldHoles copies(true);
  for (int i = 0; i < 10000; ++i)
    copies.Add({1.0 * i, 0, 0, 1, 2}, {{}, "CIRCLE", "0", long_handle, false});
  EXPECT_EQ(copies.Line(9999, 0).handle, long_handle);
  HeldHoles distinct(true);
  EXPECT_THROW(
      for (int i = 0; i < 100; ++i) {
        distinct.Add({1.0 * i, 0, 0, 1, 2},
                     {{}, "CIRCLE", "0", long_handle + std::to_string(i), false});
      },
      HandlesTooLong);
  EXPECT_LT(distinct.size(), 20u);
}

TEST(DrillJob, TakesPointsAsDrillMarksThroughBlocks) {
  const std::string dxf =
      Blocks(Block("MARKS", PointOn("0", "1", "0"))) +
      Entities(PointOn("MARK", "3", "4") + InsertOn("MARKS", "MARK", "I", "10") +
               PointOn("OTHER", "7", "7"));
  HoleListOptions holes = Options({Column::kX, Column::kY, Column::kDiameter, Column::kShape});
  EXPECT_EQ(ListHoles(dxf, holes).csv, "") << "without --points, no marks";
  holes.points = true;
  holes.layers = LayerPatterns("mark");
  EXPECT_EQ(ListHoles(dxf, holes).csv, "3,4,0,\"POINT\"\r\n11,0,0,\"POINT\"\r\n");
  EXPECT_EQ(ListHoles(dxf, holes, false).csv, "3,4,0,\"POINT\"\r\n");
}

// Layers OFF (a negative colour) and FROZEN (flag 1); block B holds a circle on layer 0 and one on
// ON. A reference on a frozen layer hides all it places; one on an off layer what it places on
// layer 0, which takes its layer.
TEST(DrillJob, CountsOrLeavesOutHolesOnLayersThatDoNotShow) {
  const auto layer = [](const char* name, const char* colour, const char* flags) {
    return Dxf({{"  0", "LAYER"}, {"  2", name}, {" 70", flags}, {" 62", colour}});
  };
  const std::string tables =
      Dxf({{"  0", "SECTION"}, {"  2", "TABLES"}, {"  0", "TABLE"}, {"  2", "LAYER"}}) +
      layer("off", "-7", "0") + layer("FROZEN", "7", "1") + layer("ON", "7", "0") +
      Dxf({{"  0", "ENDTAB"}, {"  0", "ENDSEC"}});
  const std::string dxf =
      tables + Blocks(Block("B", CircleOn("0", "B0", "1", "1") + CircleOn("ON", "B1", "2", "1"))) +
      Entities(CircleOn("OFF", "1", "10", "1") + CircleOn("FROZEN", "2", "20", "1") +
               CircleOn("ON", "3", "30", "1") + CircleOn("0", "4", "40", "1") +
               InsertOn("B", "FROZEN", "5", "100") + InsertOn("B", "OFF", "6", "200"));
  HoleListOptions holes = Options({Column::kHandle});
  const Listed all = ListHoles(dxf, holes);
  EXPECT_EQ(all.result.circles, 8u);
  EXPECT_EQ(all.report.hidden, 5u);
  holes.visible_only = true;
  const Listed visible = ListHoles(dxf, holes);
  EXPECT_EQ(visible.csv, "\"3\"\r\n\"4\"\r\n\"6/B1\"\r\n");
  EXPECT_EQ(visible.result.omitted[HoleFate::kHidden], 5u);
  EXPECT_EQ(ListHoles(dxf, holes, false).csv, "\"3\"\r\n\"4\"\r\n") << "as written";
}

TEST(DrillJob, OrdersHolesToolByToolInAShortPath) {
  const std::string dxf =
      Entities(CircleAt("10", "0", "0.5") + CircleAt("1", "0", "0.5") + CircleAt("5", "0", "0.5") +
               CircleAt("0", "5", "1") + CircleAt("6", "5", "1"));
  HoleListOptions holes = Options({Column::kTool, Column::kX, Column::kY});
  holes.drill_order = true;
  const Listed listed = ListHoles(dxf, holes);
  EXPECT_EQ(listed.csv, "\"T1\",1,0\r\n\"T1\",5,0\r\n\"T1\",10,0\r\n\"T2\",6,5\r\n\"T2\",0,5\r\n");
  ASSERT_TRUE(listed.report.travel && listed.report.travel_as_drawn);
  EXPECT_DOUBLE_EQ(*listed.report.travel, 10 + std::sqrt(41.0) + 6);
  EXPECT_DOUBLE_EQ(*listed.report.travel_as_drawn, 10 + 9 + 4 + std::sqrt(50.0) + 6);
}

TEST(DrillJob, WithoutWorldCountsTheCirclesOfReferences) {
  const std::string dxf =
      Blocks(Block("INNER", CircleOn("0", "C1", "1", "1") + CircleOn("0", "C2", "2", "1")) +
             Block("OUTER", InsertOn("INNER", "0", "I2") + InsertOn("INNER", "0", "I3", "5"))) +
      Entities(InsertOn("OUTER", "0", "I1") + InsertOn("MISSING", "0", "I4") +
               CircleOn("0", "C3", "9", "1"));
  const Listed as_written = ListHoles(dxf, Options({Column::kX}), false);
  EXPECT_EQ(as_written.csv, "9\r\n");
  EXPECT_EQ(as_written.result.omitted[HoleFate::kInBlocks], 4u);
  EXPECT_EQ(ListHoles(dxf, Options({Column::kX})).result.omitted[HoleFate::kInBlocks], 0u);
}

// An ELLIPSE's centre is in world coordinates in the file: as written, it is written so, and a
// negative radius gives the same r and d with and without --world.
TEST(DrillJob, WritesShapesAsWrittenAsTheyArePlaced) {
  const std::string ellipse = Dxf({{"  0", "ELLIPSE"},
                                   {" 10", "3"},
                                   {" 20", "4"},
                                   {" 30", "0"},
                                   {" 11", "1"},
                                   {" 21", "0"},
                                   {" 31", "0"},
                                   {"210", "0"},
                                   {"220", "0"},
                                   {"230", "-1"},
                                   {" 40", "1"}});
  const std::string dxf = Entities(ellipse + CircleAt("1", "1", "-2"));
  HoleListOptions holes = Options({Column::kX, Column::kY, Column::kRadius, Column::kDiameter});
  holes.shapes = true;
  for (const bool world : {true, false}) {
    EXPECT_EQ(ListHoles(dxf, holes, world).csv, "3,4,1,2\r\n1,1,2,4\r\n") << world;
  }
}

TEST(DrillJob, CorpusDrawings) {
  const std::filesystem::path corpus = VELUNOR_CORPUS_DIR;
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus beside the repository";
  const auto read = [&](const char* name) { return testing::ReadFile(corpus / name); };

  // The four holes of inch polylines, rounded to the micrometre: an 8 mm and a 19 mm tool.
  HoleListOptions drills = Options({Column::kTool, Column::kX, Column::kY, Column::kDiameter});
  drills.shapes = true;
  drills.unit = UnitNamed("mm");
  drills.digits = 3;
  EXPECT_EQ(ListHoles(read("skymakerolof-dxf__issue39.dxf"), drills).csv,
            "\"T1\",74034.222,80819.912,8\r\n\"T1\",74341.504,80819.912,8\r\n"
            "\"T2\",74034.222,80819.912,19\r\n\"T2\",74341.359,80819.8,19\r\n");

  // Every one of its 58 circles lies on a layer that is off.
  const Listed hidden = ListHoles(read("dxf-parser__api-cw750-details.dxf"), Options({Column::kX}));
  EXPECT_EQ(hidden.result.circles, 58u);
  EXPECT_EQ(hidden.report.hidden, 58u);
}

}  // namespace
}  // namespace velunor
