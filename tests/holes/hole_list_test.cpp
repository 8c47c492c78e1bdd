// The hole list: columns, the layer-0 rule, layer filters, shapes, units and the encoding of text,
// each on a small drawing worked out by hand; and the two corpus drawings that asked for it.

#include "holes/hole_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "drawing/world_circles.h"
#include "dxf_builder.h"
#include "holes/listed_holes.h"
#include "test_support.h"

namespace velunor {
namespace {

using testing::Block;
using testing::Blocks;
using testing::CircleOn;
using testing::Dxf;
using testing::Entities;
using testing::Header;
using testing::InsertOn;
using testing::Listed;
using testing::ListHoles;
using testing::Options;

// Each way a layer name can settle is drawn once. C1 lies on "0" inside INNER, which I2 places on
// "0" inside OUTER, which I1 places on "Fastener", so its layer is looked up two references out.
// C2 has a layer of its own and keeps it. C3 lies on "0" outside any block, with no reference to
// take a layer from.
const std::string kNested =
    Blocks(Block("INNER", CircleOn("0", "C1", "1", "1") + CircleOn("RED", "C2", "2", "1")) +
           Block("OUTER", InsertOn("INNER", "0", "I2"))) +
    Entities(InsertOn("OUTER", "Fastener", "I1") + CircleOn("0", "C3", "5", "1"));

// The handle column proves which route a circle came by: the handles of the references, outermost
// first, then the circle's own, as in "I1/I2/C1". A rule that looked only one level up would give
// C1 the "0" of I2 and fail the first row.
TEST(HoleList, LayerZeroTakesTheLayerOfTheReferenceThroughEveryLevel) {
  const Listed world = ListHoles(kNested, Options({Column::kX, Column::kLayer, Column::kHandle}));
  EXPECT_EQ(world.csv,
            "1,\"Fastener\",\"I1/I2/C1\"\r\n"
            "2,\"RED\",\"I1/I2/C2\"\r\n"
            "5,\"0\",\"C3\"\r\n");
  // The last argument turns placing through references off. C1 and C2 exist only inside blocks, so
  // C3 alone is left.
  const Listed as_written =
      ListHoles(kNested, Options({Column::kX, Column::kLayer, Column::kHandle}), false);
  EXPECT_EQ(as_written.csv, "5,\"0\",\"C3\"\r\n") << "without --world, no reference is followed";
}

// A circle's x is the number of its layer here, so a list such as "1 3" names the layers that
// passed without the need to write them out.
TEST(HoleList, FiltersLayersByPatternsWithoutLetterCase) {
  const std::string dxf =
      Entities(CircleOn("Through Hole", "1", "1", "1") + CircleOn("POCKET", "2", "2", "1") +
               CircleOn("Dim", "3", "3", "1") + CircleOn("Dom", "4", "4", "1") +
               CircleOn("Hole_M8", "5", "5", "1"));
  // An empty `layers` lets every layer through, a comma parts two patterns, and `exclude` takes
  // away from what `layers` let in: "*" less "*o*" leaves only "Dim", the one name without an o in
  // either case. "*[!a-z0-9]*" finds the space in "Through Hole" and the underscore in "Hole_M8".
  // The capitals of "POCKET" must not count as outside a-z, or 2 would be listed as well.
  const struct {
    const char* layers;
    const char* exclude;
    const char* xs;
  } cases[] = {
      {"through*", "", "1"},
      {"through*,DIM", "", "1 3"},
      {"", "d?m", "1 2 5"},
      {"[pt]*", "", "1 2"},
      {"*", "*o*", "3"},
      {"through hole", "", "1"},
      // Classes keep their meaning; ranges and negations take letters without case too.
      {"hole_m[[:digit:]]", "", "5"},
      {"HOLE_M[0-9]", "", "5"},
      {"[[:alpha:]]o*", "", "2 4 5"},
      {"hole_[l-n]*", "", "5"},
      {"*[!a-z0-9]*", "", "1 5"},
  };
  // Both filters are set for each case, the empty ones too, so an empty pattern text is tested as
  // well as a missing match.
  for (const auto& c : cases) {
    HoleListOptions holes = Options({Column::kX});
    holes.layers = LayerPatterns(c.layers);
    holes.exclude_layers = LayerPatterns(c.exclude);
    std::string xs;
    const Listed listed = ListHoles(dxf, holes);
    // Turns the rows into one line of numbers: "1\r\n3\r\n" gives "1 3", with `at` going 0, 3, 6
    // and stopping at the size. This counts on every row ending in a line feed. Without one, find
    // returns npos, adding 1 wraps to 0, and the loop would begin again for ever.
    for (std::size_t at = 0; at < listed.csv.size(); at = listed.csv.find('\n', at) + 1) {
      xs += (xs.empty() ? "" : " ") + listed.csv.substr(at, listed.csv.find('\r', at) - at);
    }
    EXPECT_EQ(xs, c.xs) << c.layers << " / " << c.exclude;
  }
}

// One circle is drawn in each kind of entity other than CIRCLE, the first ones inside a block
// placed at x = 10 and the last two directly. The rows therefore check the recognition of the
// shape and the placing of it together.
TEST(HoleList, ShapesThroughBlocks) {
  // A full turn from 0 to 360 degrees about (1, 0), which the reference moves to (11, 0).
  const std::string arc = Dxf(
      {{"  0", "ARC"}, {" 10", "1"}, {" 20", "0"}, {" 40", "0.5"}, {" 50", "0"}, {" 51", "360"}});
  // A bulge is the tangent of a quarter of the arc's angle, so 1 means a half circle. Two of them
  // between (0, 0) and (0, 2) close a circle of radius 1 about (0, 1), listed at (10, 1) once
  // placed.
  const std::string lwpolyline = Dxf({{"  0", "LWPOLYLINE"},
                                      {" 90", "2"},
                                      {" 70", "1"},
                                      {" 10", "0"},
                                      {" 20", "0"},
                                      {" 42", "1"},
                                      {" 10", "0"},
                                      {" 20", "2"},
                                      {" 42", "1"}});
  // The same two half circles, but with a constant width of 0.5 in group 43. A wide line draws a
  // filled dot or a ring and not a hole's edge, so it has to be left out of the rows and counted.
  const std::string dot = Dxf({{"  0", "LWPOLYLINE"},
                               {" 70", "1"},
                               {" 43", "0.5"},
                               {" 10", "0"},
                               {" 20", "0"},
                               {" 42", "1"},
                               {" 10", "1"},
                               {" 20", "0"},
                               {" 42", "1"}});
  // The older form, with its vertices as entities of their own. Bulges of -1 run clockwise and
  // must give the same circle, about (5, 0) with radius 1. The z of 3 stands only on the POLYLINE
  // and has to reach the row from there.
  const std::string polyline = Dxf({{"  0", "POLYLINE"},
                                    {" 66", "1"},
                                    {" 70", "1"},
                                    {" 30", "3"},
                                    {"  0", "VERTEX"},
                                    {" 10", "4"},
                                    {" 20", "0"},
                                    {" 42", "-1"},
                                    {"  0", "VERTEX"},
                                    {" 10", "6"},
                                    {" 20", "0"},
                                    {" 42", "-1"},
                                    {"  0", "SEQEND"}});
  // The major axis is the vector (0, 2) and the ratio of the axes is 1, so the ellipse is a circle
  // of radius 2. The axis points along y, so a radius read from its x alone would be 0.
  const std::string ellipse = Dxf({{"  0", "ELLIPSE"},
                                   {" 10", "0"},
                                   {" 20", "9"},
                                   {" 30", "0"},
                                   {" 11", "0"},
                                   {" 21", "2"},
                                   {" 31", "0"},
                                   {" 40", "1"}});
  // Rows come out in the order drawn: the contents of the block first, where the reference stands,
  // then the polyline and the ellipse.
  const std::string dxf = Blocks(Block("HOLES", arc + lwpolyline + dot)) +
                          Entities(InsertOn("HOLES", "0", "1", "10") + polyline + ellipse);
  HoleListOptions holes =
      Options({Column::kX, Column::kY, Column::kZ, Column::kRadius, Column::kShape});
  holes.shapes = true;
  const Listed listed = ListHoles(dxf, holes);
  EXPECT_EQ(listed.csv,
            "11,0,0,0.5,\"ARC\"\r\n"
            "10,1,0,1,\"LWPOLYLINE\"\r\n"
            "5,0,3,1,\"POLYLINE\"\r\n"
            "0,9,0,2,\"ELLIPSE\"\r\n");
  // The wide polyline is not dropped without a word: its count is what tells a user why a shape
  // they can see is missing from the list.
  EXPECT_EQ(listed.result.omitted[HoleFate::kWithWidth], 1u);
  holes.shapes = false;
  EXPECT_EQ(ListHoles(dxf, holes).csv, "") << "without --shapes, CIRCLE alone";
}

// Each case sets the drawing's unit by its $INSUNITS code and asks for another by name, then
// compares whole rows, so that x, y, z, radius and diameter must all be converted, and alike.
TEST(HoleList, ConvertsLengthsFromTheDrawingsUnit) {
  // With x = 1 and a radius of 0.5, x and the diameter of each row are the conversion factor
  // itself, and y is twice that. The z of 0 must stay a plain 0 in every unit.
  const std::string circle =
      Entities(Dxf({{"  0", "CIRCLE"}, {" 10", "1"}, {" 20", "2"}, {" 30", "0"}, {" 40", "0.5"}}));
  // Names of units are taken in either case, as "mm" and "MM" show. Where the units are the same,
  // as with code 4 into mm, the numbers must come out unchanged.
  const struct {
    const char* insunits;
    const char* unit;
    const char* line;
  } cases[] = {
      {"1", "mm", "25.4,50.8,0,12.7,25.4\r\n"},
      {"5", "mm", "10,20,0,5,10\r\n"},
      {"6", "cm", "100,200,0,50,100\r\n"},
      {"4", "mm", "1,2,0,0.5,1\r\n"},
      {"4", "MM", "1,2,0,0.5,1\r\n"},
      // Into other units than metres (every code into metres: below).
      {"9", "mm", "0.0254,0.0508,0,0.0127,0.0254\r\n"},
      {"1", "mil", "1000,2000,0,500,1000\r\n"},
      {"3", "km", "1.609344,3.218688,0,0.804672,1.609344\r\n"},
      {"21", "m", "0.304800609601219,0.609601219202438,0,0.15240030480061,0.304800609601219\r\n"},
      {"21", "us-in", "12,24,0,6,12\r\n"},
      {"13", "um", "1,2,0,0.5,1\r\n"},
      {"12", "angstrom", "10,20,0,5,10\r\n"},
      {"18", "m", "149597870700,299195741400,0,74798935350,149597870700\r\n"},
      {"10", "ft", "3,6,0,1.5,3\r\n"},
      // Rounded once: 1 mm is 1/25.4 in, written to 15 digits.
      {"4", "in",
       "0.0393700787401575,0.078740157480315,0,0.0196850393700787,0.0393700787401575\r\n"},
  };
  for (const auto& c : cases) {
    HoleListOptions holes =
        Options({Column::kX, Column::kY, Column::kZ, Column::kRadius, Column::kDiameter});
    holes.unit = UnitNamed(c.unit);
    const Listed listed = ListHoles(Header("AC1015", "ANSI_1252", c.insunits) + circle, holes);
    EXPECT_EQ(listed.csv, c.line) << c.insunits << " to " << c.unit;
    // The result keeps the code that the drawing states, not the unit the lengths were converted
    // into.
    EXPECT_EQ(listed.result.insunits, std::atoi(c.insunits));
  }
  // Every code converts by its definition (worked out apart, from the exact ratios): the inch is
  // 25.4 mm, the US survey foot 1200/3937 m, the astronomical unit 149,597,870,700 m, the light
  // year 9,460,730,472,580,800 m, the parsec 648000/pi astronomical units to the metre.
  const char* const kMetresOfEachCode[] = {"0.0254",
                                           "0.3048",
                                           "1609.344",
                                           "0.001",
                                           "0.01",
                                           "1",
                                           "1000",
                                           "2.54E-8",
                                           "2.54E-5",
                                           "0.9144",
                                           "1E-10",
                                           "1E-9",
                                           "1E-6",
                                           "0.1",
                                           "10",
                                           "100",
                                           "1000000000",
                                           "149597870700",
                                           "9.4607304725808E15",
                                           "3.08567758149137E16",
                                           "0.304800609601219",
                                           "0.0254000508001016",
                                           "0.914401828803658",
                                           "1609.34721869444"};
  // Codes start at 1 and the table at 0, hence the `code - 1` below. The circle's x is 1, so the
  // one column listed is the length of the unit in metres.
  for (int code = 1; code <= 24; ++code) {
    HoleListOptions holes = Options({Column::kX});
    holes.unit = UnitNamed("m");
    const std::string insunits = std::to_string(code);
    EXPECT_EQ(ListHoles(Header("AC1015", "ANSI_1252", insunits.c_str()) + circle, holes).csv,
              std::string(kMetresOfEachCode[code - 1]) + "\r\n")
        << "$INSUNITS " << code;
  }
  // What is not a code is not taken for one, and is named as written.
  const struct {
    // Three kinds of answer are told apart: no unit stated, a whole number that is no known code
    // (25, -4), and a value that is no code at all. 1e1 is in the last kind although it equals 10,
    // and so is 2147483648, which is one more than a 32-bit int holds.
    std::string header;
    const char* said;
  } unknown[] = {
      {Header("AC1015", "ANSI_1252", "0"), "states no unit ($INSUNITS is 0, unitless)"},
      {Dxf({{"  0", "SECTION"}, {"  2", "HEADER"}, {"  0", "ENDSEC"}}),
       "states no unit ($INSUNITS is not set)"},
      {"", "states no unit ($INSUNITS is not set)"},
      {Header("AC1015", "ANSI_1252", "25"), "$INSUNITS 25: an unknown unit"},
      {Header("AC1015", "ANSI_1252", "1e1"), "$INSUNITS 1e1: not a unit code"},
      {Header("AC1015", "ANSI_1252", "abc"), "$INSUNITS abc: not a unit code"},
      {Header("AC1015", "ANSI_1252", "2147483648"), "$INSUNITS 2147483648: not a unit code"},
      {Header("AC1015", "ANSI_1252", "-4"), "$INSUNITS -4: an unknown unit"}};
  for (const auto& c : unknown) {
    HoleListOptions holes = Options({Column::kX});
    holes.unit = UnitNamed("mm");
    try {
      ListHoles(c.header + circle, holes);
      // Reached only if nothing was thrown. Without it, a drawing converted by a guessed unit
      // would pass this test unnoticed.
      ADD_FAILURE() << "converted: " << c.said;
    } catch (const UnitNotKnown& error) {
      // Only a part of the message is compared, so the words around it may change, but the value
      // as the drawing wrote it must stay in.
      EXPECT_NE(std::string(error.what()).find(c.said), std::string::npos) << error.what();
    }
  }
  // An assumed unit stands in only where the drawing states none.
  const struct {
    // The first two drawings state no unit, so their 1 is taken as an inch and becomes 25.4 mm.
    // The third states millimetres by code 4, and the assumed inch must not override that.
    std::string header;
    const char* line;
  } assumed[] = {
      {Header("AC1015", "ANSI_1252", "0"), "25.4\r\n"},
      {"", "25.4\r\n"},
      {Header("AC1015", "ANSI_1252", "4"), "1\r\n"},
  };
  for (const auto& c : assumed) {
    HoleListOptions holes = Options({Column::kX});
    holes.unit = UnitNamed("mm");
    holes.assumed_unit = UnitNamed("in");
    EXPECT_EQ(ListHoles(c.header + circle, holes).csv, c.line) << c.header;
  }
}

// A hole is written only where each of its lengths, the diameter too, is a number and its radius
// is not 0, with or without a unit to convert into.
TEST(HoleList, LeavesOutHolesWhoseLengthsAreNoNumbers) {
  // The numbers are passed as text, so values at the very edge of a double reach the reader
  // exactly as a drawing would write them.
  const auto circle = [](const char* x, const char* r) {
    return Dxf({{"  0", "CIRCLE"}, {" 10", x}, {" 20", "0"}, {" 30", "0"}, {" 40", r}});
  };
  // The limit is about 1.797E308. A radius of 9e307 is a number but its diameter, 1.8E308, is not,
  // while 8e307 gives 1.6E308 and is kept. An x of 1e307 inches is lost only in converting, as
  // 25.4 times it is too large. At the other end, 1e-323 mm is less than the smallest double once
  // in metres and becomes 0, while 1e-300 mm survives.
  const struct {
    const char* insunits;
    const char* unit;  // nullptr: none asked for
    const char* x;
    const char* r;
    const char* csv;
    std::uint64_t out_of_range, flattened;
  } cases[] = {
      {"4", nullptr, "1", "9e307", "", 1, 0},
      {"4", "mm", "1", "9e307", "", 1, 0},
      {"4", nullptr, "1", "8e307", "1,1.6E308\r\n", 0, 0},
      {"1", "mm", "1e307", "1", "", 1, 0},
      {"4", "m", "1", "1e-323", "", 0, 1},
      {"4", "m", "1", "1e-300", "0.001,2E-303\r\n", 0, 0},
  };
  for (const auto& c : cases) {
    HoleListOptions holes = Options({Column::kX, Column::kDiameter});
    // Left unset, the lengths are written in the drawing's own unit, and the range must be checked
    // on that path too.
    if (c.unit != nullptr) holes.unit = UnitNamed(c.unit);
    const Listed listed =
        ListHoles(Header("AC1015", "ANSI_1252", c.insunits) + Entities(circle(c.x, c.r)), holes);
    EXPECT_EQ(listed.csv, c.csv) << c.r << " in " << (c.unit ? c.unit : "the drawing's unit");
    // Each hole left out has to be counted under its own reason, and the holes that are written
    // under neither.
    EXPECT_EQ(listed.result.omitted[HoleFate::kOutOfRange], c.out_of_range) << c.r;
    EXPECT_EQ(listed.result.omitted[HoleFate::kFlattened], c.flattened) << c.r;
  }
}

// A hole's radius is a length: a CIRCLE or an ARC drawn with a negative radius is written with its
// length, placed or as written, on one thread or two, repeats left out or kept.
TEST(HoleList, WritesEveryRadiusAsALength) {
  // C1 and C2 differ in the sign of the radius and in x, so no two holes here coincide. Leaving
  // out repeats must therefore change nothing, and all eight combinations below share one expected
  // text.
  const std::string dxf =
      Entities(CircleOn("0", "C1", "1", "-3") + CircleOn("0", "C2", "2", "3") +
               Dxf({{"  0", "ARC"}, {" 10", "5"}, {" 40", "-2"}, {" 50", "0"}, {" 51", "360"}}));
  HoleListOptions holes = Options({Column::kX, Column::kRadius, Column::kDiameter});
  holes.shapes = true;
  // Placing, threads and the handling of repeats may each take the radius by another route, so the
  // sign is checked on every combination. The rows must also keep the order of the drawing on two
  // threads.
  for (const bool world : {false, true}) {
    for (const unsigned threads : {1u, 2u}) {
      for (const bool keep_repeats : {false, true}) {
        holes.keep_repeats = keep_repeats;
        EXPECT_EQ(ListHoles(dxf, holes, world, threads).csv, "1,3,6\r\n2,3,6\r\n5,2,4\r\n")
            << world << threads << keep_repeats;
      }
    }
  }
}

TEST(HoleList, WritesTextInTheEncodingOfTheCsv) {
  // Text is decoded by what the header says, then encoded for the CSV. AC1021 is read as UTF-8
  // although the code page named beside it is ANSI_932, and a drawing without a header is read as
  // Shift-JIS. A character that the CSV's encoding lacks is written as \U+ and its code, so "é"
  // becomes \U+00E9 in Shift-JIS. Some literals are split before "b" because C++ would read it as
  // one more hexadecimal digit.
  const struct {
    std::string header;  // of the drawing
    const char* layer;   // as the drawing writes it
    CsvEncoding encoding;
    std::string written;
  } cases[] = {
      {Header("AC1021", "ANSI_932", "0"), "\xE7\xA9\xB4", CsvEncoding::kShiftJis, "\x8C\x8A"},
      {"", "\x8C\x8A", CsvEncoding::kUtf8, "\xE7\xA9\xB4"},
      {Header("AC1015", "ANSI_1252", "0"), "Caf\xE9 \x80", CsvEncoding::kUtf8,
       "Caf\xC3\xA9 \xE2\x82\xAC"},
      {Header("AC1015", "ANSI_1252", "0"), "Caf\xE9 \x80", CsvEncoding::kShiftJis,
       "Caf\\U+00E9 \\U+20AC"},
      {"", "\\U+7A74", CsvEncoding::kUtf8, "\xE7\xA9\xB4"},
      {"", "a\"b,c", CsvEncoding::kShiftJis, "a\"\"b,c"},
      // The CSV is valid text of its encoding, without control characters, whatever the drawing
      // holds: a byte that is no character of it is escaped, and so is a control character.
      {Header("AC1021"),
       "a\xFF\xC0\x80\xED\xA0\x80"
       "b",
       CsvEncoding::kUtf8, "a\\xFF\\xC0\\x80\\xED\\xA0\\x80b"},
      {Header("AC1021"),
       "a\xFF"
       "b",
       CsvEncoding::kShiftJis, "a\\xFFb"},
      {Header("AC1021"), "red\x1B[31m\t\x7F\xC2\x85", CsvEncoding::kUtf8,
       "red\\U+001B[31m\\U+0009\\U+007F\\U+0085"},
      {"", "\x85\x40\x1B", CsvEncoding::kUtf8, "\\x85@\\U+001B"},
      {"", "\x85\x40", CsvEncoding::kShiftJis, "\\x85@"},
  };
  for (const auto& c : cases) {
    HoleListOptions holes = Options({Column::kLayer});
    holes.encoding = c.encoding;
    const Listed listed = ListHoles(c.header + Entities(CircleOn(c.layer, "1", "1", "1")), holes);
    // The layer is the only column, so the row is the text in quotes. A quote inside it is
    // doubled, and a comma needs no more than the quotes around it.
    EXPECT_EQ(listed.csv, "\"" + c.written + "\"\r\n") << c.layer;
  }
}

// This test builds the reader, the sink and the job itself and asks for the header row, then runs
// twice to cover the names of all the columns used here in both encodings.
TEST(HoleList, HeaderNamesEachColumnInEitherEncoding) {
  const std::string dxf = Entities(CircleOn("0", "1", "1", "1"));
  HoleListOptions holes = Options({Column::kX, Column::kY, Column::kZ, Column::kRadius});
  holes.encoding = CsvEncoding::kShiftJis;
  holes.layers = LayerPatterns("*");
  testing::TempDir dir;
  testing::WriteFile(dir.File("d.dxf"), dxf);
  // The order matters: the second pass overwrites the columns and the encoding in `holes`, so the
  // pass with the first set has to come before it.
  for (const bool default_columns : {true, false}) {
    if (!default_columns) {
      holes.columns = {Column::kDiameter, Column::kLayer, Column::kShape, Column::kHandle};
      holes.encoding = CsvEncoding::kUtf8;
    }
    // Reader, sink and job are made anew for each pass, so no text or state of the first is left
    // in the second.
    DxfTextReader reader;
    reader.Open(dir.File("d.dxf"));
    testing::StringSink sink;
    HoleListJob list(sink, '.', holes);
    WriteHoleListAsCsv(reader, list, true);
    // Names in the header are always quoted, while in the rows only text is: the diameter is a
    // bare 2, but the handle is "1" in quotes although it looks like a number.
    EXPECT_EQ(sink.text, default_columns
                             ? "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n1,0,0,1\r\n"
                             : "\"\xE7\x9B\xB4\xE5\xBE\x84\",\"\xE7\x94\xBB\xE5\xB1\xA4\","
                               "\"\xE5\x9B\xB3\xE5\xBD\xA2\","
                               "\"\xE3\x83\x8F\xE3\x83\xB3\xE3\x83\x89\xE3\x83\xAB\"\r\n"
                               "2,\"0\",\"CIRCLE\",\"1\"\r\n");
  }
}

// The drawings that asked for the hole list.
TEST(HoleList, CorpusDrawings) {
  const std::filesystem::path corpus = VELUNOR_CORPUS_DIR;
  // The drawings are not needed to build or run the other tests. GTEST_SKIP returns from the test,
  // so nothing below tries to read a missing file.
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus beside the repository";
  const auto read = [&](const char* name) { return testing::ReadFile(corpus / name); };

  // Four holes drawn as closed two-vertex polylines with bulges of -0.9999999999999999, in
  // inches: two 8 mm drills on "Through Hole", two 19 mm pockets.
  HoleListOptions drills = Options({Column::kDiameter, Column::kLayer});
  // Needed here, as these holes are polylines and a list of CIRCLEs alone would be empty.
  drills.shapes = true;
  drills.unit = UnitNamed("mm");
  // The last digits are part of the check. The drawing's inches do not give a round 8 or 19 mm,
  // and the list writes what the numbers say instead of tidying them.
  EXPECT_EQ(ListHoles(read("skymakerolof-dxf__issue39.dxf"), drills).csv,
            "7.99999999996353,\"Through Hole\"\r\n8.00000000002128,\"Through Hole\"\r\n"
            "19.0000000000015,\"Pocket\"\r\n19.0000000000246,\"Pocket\"\r\n");

  // 19 of the 58 circles lie on layer "0" in a fastener block placed on the fastener and the
  // substrate layers: 15 fastener holes.
  HoleListOptions fasteners = Options({Column::kLayer});
  // The pattern is matched against the layer after the layer-0 rule. Matched against the layer as
  // drawn, the circles on "0" in the block would be lost and the count would fall short.
  fasteners.layers = LayerPatterns("*fastener*");
  const Listed listed = ListHoles(read("dxf-parser__api-cw750-details.dxf"), fasteners);
  EXPECT_EQ(listed.result.circles, 15u);
}

}  // namespace
}  // namespace velunor
