// Circles in world coordinates: block references, arrays, nesting and extrusion directions, each
// checked against a hand computation.

#include "drawing/world_circles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "conversion/convert_dxf_to_csv.h"
#include "dxf_builder.h"
#include "platform/file_sink.h"
#include "test_support.h"

namespace velunor {
namespace {

namespace fs = std::filesystem;
using testing::Block;
using testing::Blocks;
using testing::Circle;
using testing::Dxf;
using testing::Entities;
using testing::Groups;
using testing::Header;
using testing::StringSink;
using testing::TempDir;
using testing::WriteFile;

const std::string kHeader = "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n";

// A DIMENSION (or other entity of that type) that shows the block `block`.
std::string Graphics(const char* block, const char* type = "DIMENSION") {
  return Dxf(
      {{"  0", type}, {"  8", "0"}, {"  2", block}, {" 10", "0"}, {" 20", "0"}, {" 70", "0"}});
}
// An INSERT of `block` at (x, y, 0), with further groups (scale, rotation, array, extrusion).
std::string Insert(const char* block, const char* x, const char* y, Groups more = {}) {
  return Dxf({{"  0", "INSERT"},
              {"  8", "0"},
              {"  2", block},
              {" 10", x},
              {" 20", y},
              {" 30", "0"}}) +
         Dxf(more);
}

struct WorldCase {
  const char* name;
  std::string dxf;
  std::string csv_lines;  // after the header
  OmissionCounts omitted;
};

const std::string kHole = Block("HOLE", Circle("1", "0", "0", "1"));
const std::string kFar = Block("FAR", Circle("10", "0", "0", "2"));

const WorldCase kWorldCases[] = {
    {"translation", Blocks(kHole) + Entities(Insert("HOLE", "10", "20")), "11,20,0,1\r\n", {}},
    {"base point",
     Blocks(Block("HOLE", Circle("1", "0", "0", "1"), "1", "1")) +
         Entities(Insert("HOLE", "10", "20")),
     "10,19,0,1\r\n",
     {}},
    {"quarter turn, exact",
     Blocks(kFar) + Entities(Insert("FAR", "0", "0", {{" 50", "90"}})),
     "0,10,0,2\r\n",
     {}},
    {"three quarter turns backwards, exact",
     Blocks(kFar) + Entities(Insert("FAR", "0", "0", {{" 50", "-270"}})),
     "0,10,0,2\r\n",
     {}},
    {"half turn",
     Blocks(kFar) + Entities(Insert("FAR", "0", "0", {{" 50", "180"}})),
     "-10,0,0,2\r\n",
     {}},
    // 10 cos 30° = 8.6602540378443865, 10 sin 30° = 5 (4.9999999999999994 in binary64).
    {"30 degrees",
     Blocks(kFar) + Entities(Insert("FAR", "0", "0", {{" 50", "30"}})),
     "8.66025403784439,5,0,2\r\n",
     {}},
    {"scale 2",
     Blocks(kHole) + Entities(Insert("HOLE", "0", "0", {{" 41", "2"}, {" 42", "2"}, {" 43", "2"}})),
     "2,0,0,2\r\n",
     {}},
    {"scale -1 mirrors, the radius stays positive",
     Blocks(kHole) + Entities(Insert("HOLE", "0", "0", {{" 41", "-1"}})),
     "-1,0,0,1\r\n",
     {}},
    {"scale (2, 1) gives an ellipse",
     Blocks(kHole) + Entities(Insert("HOLE", "5", "5", {{" 41", "2"}})),
     "",
     {{HoleFate::kEllipse, 1}}},
    {"zero scale",
     Blocks(kHole) + Entities(Insert("HOLE", "5", "5", {{" 41", "0"}, {" 42", "0"}})),
     "",
     {{HoleFate::kFlattened, 1}}},
    // Copies at (c * 10, r * 5), rows outer, turned by 90°: (x, y) -> (-y, x), then moved by (100,
    // 0).
    {"MINSERT of 3 x 2, turned by 90 degrees",
     Blocks(Block("DOT", Circle("0", "0", "0", "1"))) +
         Entities(Insert("DOT", "100", "0",
                         {{" 50", "90"}, {" 70", "3"}, {" 71", "2"}, {" 44", "10"}, {" 45", "5"}})),
     "100,0,0,1\r\n100,10,0,1\r\n100,20,0,1\r\n95,0,0,1\r\n95,10,0,1\r\n95,20,0,1\r\n",
     {}},
    {"MINSERT with spacing 0 is one copy",
     Blocks(kHole) + Entities(Insert("HOLE", "0", "0", {{" 70", "3"}, {" 71", "2"}})),
     "1,0,0,1\r\n",
     {}},
    // INNER's (1, 0) turned into OUTER: (0, 1), moved to (10, 1); turned into the world: (-1, 10).
    {"two levels of nesting, a quarter turn at each",
     Blocks(Block("INNER", Circle("1", "0", "0", "0.5")) +
            Block("OUTER", Insert("INNER", "10", "0", {{" 50", "90"}}))) +
         Entities(Insert("OUTER", "0", "0", {{" 50", "90"}})),
     "-1,10,0,0.5\r\n",
     {}},
    {"nested block defined after the block that inserts it",
     Blocks(Block("OUTER", Insert("INNER", "1", "1")) +
            Block("INNER", Circle("1", "0", "0", "2"))) +
         Entities(Insert("OUTER", "0", "0")),
     "2,1,0,2\r\n",
     {}},
    // Extrusion (0, 0, -1): the object x axis is -x and z is -z, y stays.
    {"circle with extrusion (0, 0, -1)",
     Entities(Dxf({{"  0", "CIRCLE"},
                   {" 10", "3"},
                   {" 20", "4"},
                   {" 30", "5"},
                   {" 40", "1"},
                   {"210", "0"},
                   {"220", "0"},
                   {"230", "-1"}})),
     "-3,4,-5,1\r\n",
     {}},
    {"INSERT with extrusion (0, 0, -1)",
     Blocks(Block("HOLE", Circle("1", "2", "0", "1"))) +
         Entities(Insert("HOLE", "10", "0", {{"210", "0"}, {"220", "0"}, {"230", "-1"}})),
     "-11,2,0,1\r\n",
     {}},
    // N = (0, 3, 4) / 5 = (0, 0.6, 0.8): |Nx| < 1/64 but |Ny| is not, so x = Wz × N = (-0.6, 0, 0),
    // normalised (-1, 0, 0); y = N × x = (0, -0.8, 0.6). (10, 5, 20) goes to
    // 10 (-1, 0, 0) + 5 (0, -0.8, 0.6) + 20 (0, 0.6, 0.8) = (-10, 8, 19).
    {"inclined extrusion",
     Entities(Dxf({{"  0", "CIRCLE"},
                   {" 10", "10"},
                   {" 20", "5"},
                   {" 30", "20"},
                   {" 40", "1"},
                   {"210", "0"},
                   {"220", "3"},
                   {"230", "4"}})),
     "-10,8,19,1\r\n",
     {}},
    {"reference to a missing block",
     Blocks(kHole) + Entities(Insert("NONE", "0", "0") + Insert("hole ", "0", "0")),
     "1,0,0,1\r\n",
     {{HoleFate::kMissingBlock, 1}}},
    {"block that inserts itself",
     Blocks(Block("SELF", Circle("0", "0", "0", "1") + Insert("SELF", "5", "0"))) +
         Entities(Insert("SELF", "0", "0")),
     "0,0,0,1\r\n",
     {{HoleFate::kCycle, 1}}},
    {"paper-space entities are skipped, uncounted",
     Blocks(kHole) +
         Entities(Dxf({{"  0", "CIRCLE"}, {" 67", "1"}, {" 40", "1"}}) +
                  Insert("HOLE", "0", "0", {{" 67", "1"}}) + Circle("7", "8", "9", "3")),
     "7,8,9,3\r\n",
     {}},
    {"circles of an unused block are not written",
     Blocks(kHole) + Entities(Circle("7", "8", "9", "3")),
     "7,8,9,3\r\n",
     {}},
    // Values beyond binary64 leave their entity out, wherever it stands; the flat scan would end
    // the circle there, with X still 0.
    {"centre beyond binary64",
     Entities(Dxf({{"  0", "CIRCLE"}, {" 10", "1e309"}, {" 20", "2"}, {" 40", "1"}}) +
              Circle("7", "8", "9", "3")),
     "7,8,9,3\r\n",
     {{HoleFate::kBeyondRange, 1}}},
    {"extrusion beyond binary64",
     Entities(Dxf({{"  0", "CIRCLE"}, {" 10", "1"}, {" 40", "1"}, {"230", "-1e400"}})),
     "",
     {{HoleFate::kBeyondRange, 1}}},
    {"reference with a scale, a point or a spacing beyond binary64",
     Blocks(kHole) +
         Entities(Insert("HOLE", "0", "0", {{" 41", "1e309"}}) + Insert("HOLE", "1e309", "0") +
                  Insert("HOLE", "0", "0", {{" 70", "2"}, {" 44", "-2e308"}}) +
                  Insert("HOLE", "5", "0")),
     "6,0,0,1\r\n",
     {{HoleFate::kBeyondRange, 3}}},
    {"circle beyond binary64 in a block, counted at each copy",
     Blocks(Block("B", Dxf({{"  0", "CIRCLE"}, {" 40", "1e999"}}) + Circle("1", "0", "0", "1"))) +
         Entities(Insert("B", "0", "0", {{" 70", "2"}, {" 44", "10"}})),
     "1,0,0,1\r\n11,0,0,1\r\n",
     {{HoleFate::kBeyondRange, 2}}},
    // Lengths computed without overflow or underflow on the way.
    {"huge, tiny and subnormal-squared radii with extrusion (0, 0, -1)",
     Entities(Dxf({{"  0", "CIRCLE"},
                   {" 10", "3"},
                   {" 20", "4"},
                   {" 30", "5"},
                   {" 40", "1e200"},
                   {"230", "-1"}}) +
              Dxf({{"  0", "CIRCLE"}, {" 10", "3"}, {" 40", "1e-200"}, {"230", "-1"}}) +
              Dxf({{"  0", "CIRCLE"}, {" 10", "3"}, {" 40", "3e-160"}, {"230", "-1"}})),
     "-3,4,-5,1E200\r\n-3,0,0,1E-200\r\n-3,0,0,3E-160\r\n",
     {}},
    // N = (1, 0, 0): x = Wz × N = (0, 1, 0), y = N × x = (0, 0, 1); (3, 4, 5) goes to (5, 3, 4).
    {"extrusion of length 1e-200 is a direction",
     Entities(Dxf({{"  0", "CIRCLE"},
                   {" 10", "3"},
                   {" 20", "4"},
                   {" 30", "5"},
                   {" 40", "1"},
                   {"210", "1e-200"},
                   {"230", "0"}})),
     "5,3,4,1\r\n",
     {}},
    // Blocks that place no circle are not walked: what their references leave out is multiplied.
    {"array of a block of references to a missing block",
     Blocks(Block("MANY",
                  Insert("GONE", "0", "0") + Insert("GONE", "1", "0") + Insert("GONE", "2", "0"))) +
         Entities(Insert("MANY", "0", "0",
                         {{" 70", "10000"}, {" 71", "10000"}, {" 44", "1"}, {" 45", "1"}})),
     "",
     {{HoleFate::kMissingBlock, 300'000'000}}},
    {"nested arrays of blocks that place no circle",
     Blocks(Block("INNER", Insert("GONE", "0", "0") + Insert("GONE", "1", "0")) +
            Block("OUTER", Insert("INNER", "0", "0", {{" 70", "1000"}, {" 44", "1"}}) +
                               Insert("OUTER", "0", "0"))) +
         Entities(Insert("OUTER", "0", "0",
                         {{" 70", "10000"}, {" 71", "10000"}, {" 44", "1"}, {" 45", "1"}})),
     "",
     {{HoleFate::kMissingBlock, 200'000'000'000}, {HoleFate::kCycle, 100'000'000}}},
    {"an array of a block that places nothing costs one step",
     Blocks(Block("EMPTY", "")) +
         Entities(Circle("1", "2", "3", "4") +
                  Insert("EMPTY", "0", "0",
                         {{" 70", "20000"}, {" 71", "10000"}, {" 44", "1"}, {" 45", "1"}})),
     "1,2,3,4\r\n",
     {}},
    {"an array too large to count, of a block that places no circle",
     Blocks(Block("GONE2", Insert("GONE", "0", "0"))) +
         Entities(Insert("GONE2", "0", "0", {{" 70", "18446744073709551616"}, {" 44", "1"}})),
     "",
     {{HoleFate::kMissingBlock, 18'446'744'073'709'551'615u}}},
    // The graphics of dimensions and tables are annotation: their circles are counted, not written.
    {"dimension and table graphics",
     Blocks(Block("*D1", Circle("1", "0", "0", "1") + Insert("HOLE", "5", "0")) + kHole +
            Block("*T2", Circle("0", "0", "0", "2")) +
            Block("NOTE", Graphics("*D1", "ARC_DIMENSION")) +
            Block("PART", Circle("0", "0", "0", "3") + Graphics("*T2", "ACAD_TABLE"))) +
         Entities(Graphics("*D1") + Insert("NOTE", "0", "0", {{" 70", "3"}, {" 44", "1"}}) +
                  Insert("PART", "0", "0") + Graphics("NONE") + Graphics("*T2", "LEADER")),
     "0,0,0,3\r\n",
     {{HoleFate::kInGraphics, 2 + 3 * 2 + 1}}},
    // Block names are compared as text of the drawing's charset: letters without case, and no
    // byte of a multi-byte character taken for one.
    {"UTF-8 block name whose kana end in bytes 0x81 to 0x9F",
     Header("AC1021") +
         Blocks(Block("\xE3\x83\x9C\xE3\x83\xAB\xE3\x83\x88m8", Circle("1", "0", "0", "1"))) +
         Entities(Insert("\xE3\x83\x9C\xE3\x83\xAB\xE3\x83\x88M8", "0", "0") +
                  Insert("\\U+30DC\\U+30EB\\U+30C8m8", "5", "0")),
     "1,0,0,1\r\n6,0,0,1\r\n",
     {}},
    {"Shift-JIS block names: a second byte is no letter",
     Blocks(Block("\x83\x7B\x83\x8B\x83\x67m8", Circle("1", "0", "0", "1")) +
            Block("\x83\x41", Circle("9", "0", "0", "1"))) +
         Entities(Insert("\x83\x7B\x83\x8B\x83\x67M8", "0", "0") + Insert("\x83\x61", "0", "0") +
                  Insert("\\U+30DC\\U+30EB\\U+30C8m8", "5", "0")),
     "1,0,0,1\r\n6,0,0,1\r\n",
     {{HoleFate::kMissingBlock, 1}}},
    {"cp1252 block names: a letter beyond ASCII keeps its case",
     Header("AC1015") + Blocks(Block("\xE9", Circle("1", "0", "0", "1"))) +
         Entities(Insert("\xC9", "0", "0") + Insert("\\U+00E9", "5", "0")),
     "6,0,0,1\r\n",
     {{HoleFate::kMissingBlock, 1}}},
    // B holds no circle itself but places C, which does and places B in turn: each walk stops
    // where it comes back to a block it is placing.
    {"circles reached through a cycle",
     Blocks(Block("B", Insert("C", "10", "0")) +
            Block("C", Circle("1", "0", "0", "1") + Insert("B", "0", "5"))) +
         Entities(Insert("B", "0", "0") + Insert("C", "0", "0")),
     "11,0,0,1\r\n1,0,0,1\r\n",
     {{HoleFate::kCycle, 2}}},
};

void ExpectSameOmissions(const OmissionCounts& got, const OmissionCounts& want, const char* name) {
  for (const HoleFateDescription& kind : kReportedFates) {
    EXPECT_EQ(got[kind.fate], want[kind.fate]) << name << ": " << kind.help;
  }
}

TEST(WriteWorldCirclesAsCsv, PlacesEveryCircleWhereTheDrawingShowsIt) {
  TempDir dir;
  for (const auto& c : kWorldCases) {
    WriteFile(dir.File("drawing.dxf"), c.dxf);
    const Conversion result =
        ConvertDxfFile(dir.File("drawing.dxf"), dir.File("out.csv"), '.', CircleScan::kWorld);
    EXPECT_EQ(testing::ReadFile(dir.File("out.csv")), kHeader + c.csv_lines) << c.name;
    ExpectSameOmissions(result.omitted, c.omitted, c.name);
  }
}

// The check of a reference before it is placed and the count of each step as it is placed agree:
// every drawing converts within a limit of exactly the steps it takes, and fails within one less.
TEST(WriteWorldCirclesAsCsv, ChecksAndWalksAgreeAtTheLimit) {
  TempDir dir;
  const auto convert = [&](std::uint64_t limit, WorldConversion& result) {
    DxfTextReader reader;
    reader.Open(dir.File("drawing.dxf"));
    testing::StringSink sink;
    result = WriteWorldCirclesAsCsv(reader, sink, '.', kCsvHeader, limit);
    return sink.text;
  };
  for (const auto& c : kWorldCases) {
    WriteFile(dir.File("drawing.dxf"), c.dxf);
    WorldConversion unlimited;
    const std::string csv = convert(kMostPlacements, unlimited);
    if (unlimited.steps == 0 || unlimited.steps >= kMostPlacements) continue;
    WorldConversion at_limit;
    EXPECT_NO_THROW(EXPECT_EQ(convert(unlimited.steps, at_limit), csv)) << c.name;
    WorldConversion below;
    EXPECT_THROW(convert(unlimited.steps - 1, below), TooManyPlacements) << c.name;
  }
}

// Without blocks and extrusions, the circles are those of the flat scan, byte for byte.
TEST(WriteWorldCirclesAsCsv, WritesTheFlatCirclesOfADrawingWithoutBlocks) {
  TempDir dir;
  WriteFile(dir.File("flat.dxf"),
            Entities(Circle("1.5", "-2", "0.25", "3") + Circle("0.1", "1E300", "-0", "2.5") +
                     Dxf({{"  0", "LINE"}, {" 10", "1"}}) + Circle("1", "2", "3", "0")));
  ConvertDxfFile(dir.File("flat.dxf"), dir.File("flat.csv"), ',');
  ConvertDxfFile(dir.File("flat.dxf"), dir.File("world.csv"), ',', CircleScan::kWorld);
  EXPECT_EQ(testing::ReadFile(dir.File("world.csv")), testing::ReadFile(dir.File("flat.csv")));
}

// Past the limit the conversion fails, with nothing replaced; where the count of a reference
// passes it, nothing of that reference reaches even a stream.
TEST(WriteWorldCirclesAsCsv, RefusesADrawingThatPlacesTooMuch) {
  const auto grid = [](const char* columns, const char* rows) {
    return Dxf({{" 70", columns}, {" 71", rows}, {" 44", "1"}, {" 45", "1"}});
  };
  const struct {
    std::string dxf;
    const char* error;
  } cases[] = {
      {Blocks(kHole) + Entities(Insert("HOLE", "0", "0") + grid("10001", "10000")),
       "the drawing places more than 100000000 block copies"},
      {Blocks(kHole) + Entities(Insert("HOLE", "0", "0") + grid("4294967296", "4294967296")),
       "the drawing places more than 100000000 block copies"},
      {Blocks(kHole) +
           Entities(Circle("1", "2", "3", "4") + Insert("HOLE", "0", "0") + grid("10000", "5000") +
                    Insert("HOLE", "0", "0") + grid("10000", "5000")),
       "the drawing places more than 100000000 circles and block references"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    WriteFile(dir.File("bomb.dxf"), c.dxf);
    WriteFile(dir.File("out.csv"), "old\r\n");
    DxfTextReader reader;
    reader.Open(dir.File("bomb.dxf"));
    StringSink sink;
    try {
      WriteWorldCirclesAsCsv(reader, sink, '.');
      ADD_FAILURE() << c.error;
    } catch (const TooManyPlacements& error) {
      EXPECT_STREQ(error.what(), c.error);
    }
    EXPECT_LE(sink.text.size(), kHeader.size() + std::string("1,2,3,4\r\n").size()) << c.error;
    EXPECT_THROW(ConvertDxfFile(dir.File("bomb.dxf"), dir.File("out.csv"), '.', CircleScan::kWorld),
                 TooManyPlacements);
    EXPECT_EQ(testing::ReadFile(dir.File("out.csv")), "old\r\n");
  }
}

// Every real drawing converts, and shows at least the circles that stand directly in it.
TEST(WriteWorldCirclesAsCsv, ConvertsRealDrawings) {
  if (!fs::is_directory(VELUNOR_CORPUS_DIR)) GTEST_SKIP() << "no corpus beside the repository";
  // Where the flat scan writes circles that the drawing does not show in model space.
  const std::map<std::string, std::string> kFewer = {
      {"skymakerolof-dxf__testModelPaperSpace.dxf", "its one circle is in paper space"},
      {"skymakerolof-dxf__empty.dxf",
       "a layer named \"entities\" starts the flat scan among the block definitions"},
  };
  TempDir dir;
  for (const auto& entry : fs::directory_iterator(VELUNOR_CORPUS_DIR)) {
    if (entry.path().extension() != ".dxf") continue;
    const std::string name = entry.path().filename().string();
    Conversion flat, world;
    ASSERT_NO_THROW(flat = ConvertDxfFile(entry.path().string(), dir.File("flat.csv"), '.'))
        << name;
    ASSERT_NO_THROW(world = ConvertDxfFile(entry.path().string(), dir.File("world.csv"), '.',
                                           CircleScan::kWorld))
        << name;
    if (!kFewer.contains(name)) {
      EXPECT_GE(world.circles, flat.circles) << name;
    }
  }
}

}  // namespace
}  // namespace velunor
