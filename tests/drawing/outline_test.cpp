// The outline of a drawing: what each kind of entity draws, blocks placed, hidden layers left out,
// and the limits that hold whatever the drawing.

#include "drawing/outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dxf_builder.h"
#include "test_support.h"

namespace velunor {
namespace {

using testing::Block;
using testing::Blocks;
using testing::Dxf;
using testing::Entities;

// Puts the DXF text into a file in a fresh temporary directory and reads it through a real
// DxfTextReader, since ReadOutline takes a reader and not a string. The outline comes back by
// value, so it may outlive both the reader and the directory.
Outline OutlineOf(const std::string& dxf, const OutlineLimits& limits = {}) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("d.dxf"), dxf);
  DxfTextReader reader;
  reader.Open(dir.File("d.dxf"));
  return ReadOutline(reader, limits);
}

// Whether the outline passes through (x, y), within a thousandth.
bool Passes(const Outline& outline, double x, double y) {
  // Only the stored points are compared, not the segments between them, so an expected point must
  // be one the outline stores. For a line from (1, 2) to (3, 4), the end (3, 4) is found, but the
  // middle (2, 3) would need a point of its own.
  for (const OutlinePoint& p : outline.points) {
    if (std::fabs(p.x - x) < 1e-3 && std::fabs(p.y - y) < 1e-3) return true;
  }
  return false;
}

// The expected points follow from the geometry. The circle about (5, 0) of radius 2 has its top at
// (5, 2); the extrusion of -1 mirrors x, so the centre 5 becomes -5 and radius 1 reaches -6. A
// bulge of 1 is a half circle counterclockwise, which from (0, 0) to (2, 0) dips to (1, -1). The
// ellipse with a half axis of 4 and a ratio of 0.5 rises to (0, 2).
TEST(ReadOutline, DrawsEachKindOfEntity) {
  const struct {
    const char* what;
    std::string entity;
    // The expected size of `ends`, which holds one entry per stroke. With 0 the entity must leave
    // nothing, and x and y are not looked at.
    std::size_t strokes;
    double x, y;  // a point the outline passes through
  } cases[] = {
      {"line", Dxf({{"  0", "LINE"}, {" 10", "1"}, {" 20", "2"}, {" 11", "3"}, {" 21", "4"}}), 1, 3,
       4},
      {"circle", Dxf({{"  0", "CIRCLE"}, {" 10", "5"}, {" 20", "0"}, {" 40", "2"}}), 1, 5, 2},
      {"arc",
       Dxf({{"  0", "ARC"},
            {" 10", "0"},
            {" 20", "0"},
            {" 40", "1"},
            {" 50", "90"},
            {" 51", "180"}}),
       1, -1, 0},
      {"mirrored circle",
       Dxf({{"  0", "CIRCLE"}, {" 10", "5"}, {" 20", "0"}, {" 40", "1"}, {"230", "-1"}}), 1, -6, 0},
      {"polyline with a bulge",
       Dxf({{"  0", "LWPOLYLINE"},
            {" 90", "2"},
            {" 70", "0"},
            {" 10", "0"},
            {" 20", "0"},
            {" 42", "1"},
            {" 10", "2"},
            {" 20", "0"}}),
       1, 1, -1},
      {"heavy polyline",
       Dxf({{"  0", "POLYLINE"},
            {" 70", "1"},
            {"  0", "VERTEX"},
            {" 10", "0"},
            {" 20", "0"},
            {"  0", "VERTEX"},
            {" 10", "7"},
            {" 20", "0"},
            {"  0", "VERTEX"},
            {" 10", "7"},
            {" 20", "3"},
            {"  0", "SEQEND"}}),
       1, 7, 3},
      {"ellipse",
       Dxf({{"  0", "ELLIPSE"},
            {" 10", "0"},
            {" 20", "0"},
            {" 11", "4"},
            {" 21", "0"},
            {" 40", "0.5"}}),
       1, 0, 2},
      // A clamped cubic spline starts and ends at its end control points.
      {"spline",
       Dxf({{"  0", "SPLINE"},
            {" 71", "3"},
            {" 40", "0"},
            {" 40", "0"},
            {" 40", "0"},
            {" 40", "0"},
            {" 40", "1"},
            {" 40", "1"},
            {" 40", "1"},
            {" 40", "1"},
            {" 10", "0"},
            {" 20", "0"},
            {" 10", "1"},
            {" 20", "2"},
            {" 10", "3"},
            {" 20", "2"},
            {" 10", "4"},
            {" 20", "0"}}),
       1, 4, 0},
      {"point", Dxf({{"  0", "POINT"}, {" 10", "8"}, {" 20", "9"}}), 1, 8, 9},
      {"paper space", Dxf({{"  0", "LINE"}, {" 67", "1"}, {" 11", "1"}}), 0, 0, 0},
      {"beyond the range", Dxf({{"  0", "LINE"}, {" 10", "1e999"}, {" 11", "1"}}), 0, 0, 0},
  };
  for (const auto& c : cases) {
    const Outline outline = OutlineOf(Entities(c.entity));
    EXPECT_EQ(outline.ends.size(), c.strokes) << c.what;
    if (c.strokes > 0) {
      EXPECT_TRUE(Passes(outline, c.x, c.y)) << c.what;
    }
  }
  // The font switch and the braces around it are dropped from the MTEXT, and the paragraph break
  // \P becomes a space, so both parts end up in one line.
  const Outline text = OutlineOf(Entities(Dxf({{"  0", "MTEXT"},
                                               {" 10", "1"},
                                               {" 20", "2"},
                                               {" 40", "2.5"},
                                               {"  1", "{\\fArial;Hole}\\PM8"}})));
  ASSERT_EQ(text.texts.size(), 1u);
  EXPECT_EQ(text.texts[0].text, "Hole M8");
  // The underline switch %%u vanishes, %%c, %%p and %%d become the signs for diameter, plus-minus
  // and degree, %%% becomes a single percent sign, and the unknown %%q stays as written.
  const Outline special = OutlineOf(Entities(
      Dxf({{"  0", "TEXT"}, {" 40", "1"}, {"  1", "%%uBATH %%c8 %%p0.1 90%%d 100%%% %%q"}})));
  ASSERT_EQ(special.texts.size(), 1u);
  // The literal is split after \x98 and \xB1 because a hex escape takes in every hex digit that
  // follows: joined, the 8 or the 0 would become part of the escape.
  EXPECT_EQ(special.texts[0].text,
            "BATH \xC3\x98"
            "8 \xC2\xB1"
            "0.1 90\xC2\xB0 100% %%q");
  EXPECT_EQ(text.texts[0].height, 2.5);
}

// Block B holds a line on layer 0 and one on layer ON; layer OFF is off, FROZEN frozen.
TEST(ReadOutline, PlacesBlocksAndLeavesOutWhatDoesNotShow) {
  // A negative colour turns a layer off, and bit 1 of the flags freezes it.
  const auto layer = [](const char* name, const char* colour, const char* flags) {
    return Dxf({{"  0", "LAYER"}, {"  2", name}, {" 70", flags}, {" 62", colour}});
  };
  // Layers 0 and ON have no entry in this table, and what lies on them is still expected to show.
  const std::string tables =
      Dxf({{"  0", "SECTION"}, {"  2", "TABLES"}, {"  0", "TABLE"}, {"  2", "LAYER"}}) +
      layer("OFF", "-7", "0") + layer("FROZEN", "7", "1") +
      Dxf({{"  0", "ENDTAB"}, {"  0", "ENDSEC"}});
  // An upright line from (x, 0) to (x, 1), so a check at y = 1 looks for its upper end.
  const auto line = [](const char* layer, const char* x) {
    return Dxf(
        {{"  0", "LINE"}, {"  8", layer}, {" 10", x}, {" 20", "0"}, {" 11", x}, {" 21", "1"}});
  };
  // Block B has its lines at x = 1 and x = 2, so a reference at 100 draws them at 101 and 102.
  // `extra` is appended as raw text and must consist of whole pairs of code and value lines.
  const auto insert = [](const char* layer, const char* x, const char* extra = nullptr) {
    std::string text =
        Dxf({{"  0", "INSERT"}, {"  8", layer}, {"  2", "B"}, {" 10", x}, {" 20", "0"}});
    if (extra != nullptr) text += extra;
    return text;
  };
  const std::string dxf =
      tables + Blocks(Block("B", line("0", "1") + line("ON", "2"))) +
      Entities(line("OFF", "50") + insert("0", "100") + insert("OFF", "200") +
               insert("FROZEN", "300") +
               insert("0", "400", " 70\r\n3\r\n 44\r\n10\r\n"));  // three columns, 10 apart
  const Outline outline = OutlineOf(dxf);
  EXPECT_FALSE(Passes(outline, 50, 0)) << "a line on an off layer";
  EXPECT_TRUE(Passes(outline, 101, 1) && Passes(outline, 102, 1));
  EXPECT_FALSE(Passes(outline, 201, 1)) << "layer 0 takes the off layer of its reference";
  EXPECT_TRUE(Passes(outline, 202, 1)) << "a layer of its own shows";
  // This is the line on layer ON, which still shows at 202 under the reference that is merely off:
  // freezing a reference hides more than turning its layer off.
  EXPECT_FALSE(Passes(outline, 302, 1)) << "a frozen reference hides all";
  EXPECT_TRUE(Passes(outline, 401, 1) && Passes(outline, 411, 1) && Passes(outline, 421, 1));
  // Two strokes from the plain reference, one from the reference on OFF, where only the line on ON
  // is left, and six from three columns of two lines. The line on OFF and the frozen reference add
  // none, so a stray stroke at an unchecked place would also fail here.
  EXPECT_EQ(outline.ends.size(), 2u + 1 + 6);
}

TEST(ReadOutline, StaysWithinItsLimitsWhateverTheDrawing) {
  // A block that places itself, and a grid of a million copies.
  const std::string dxf =
      Blocks(
          Block("SELF", Dxf({{"  0", "LINE"}, {" 11", "1"}, {"  0", "INSERT"}, {"  2", "SELF"}}))) +
      Entities(Dxf({{"  0", "INSERT"},
                    {"  2", "SELF"},
                    {" 70", "1000"},
                    {" 71", "1000"},
                    {" 44", "1"},
                    {" 45", "1"}}));
  // Both limits lie far below the million copies asked for, so the reading has to stop early and
  // report it through `cut`.
  OutlineLimits limits;
  limits.most_segments = 500;
  limits.most_steps = 2000;
  const Outline outline = OutlineOf(dxf, limits);
  EXPECT_TRUE(outline.cut);
  EXPECT_LE(outline.segments, 500u);
  // A block of more than the limit, never placed, is not kept whole either: memory stays within it.
  std::string circles;
  // The limit of 500 segments from above still applies, and 20 circles pass it as soon as each
  // takes more than 25.
  for (int i = 0; i < 20; ++i) {
    circles += Dxf({{"  0", "CIRCLE"}, {" 10", std::to_string(i).c_str()}, {" 40", "1"}});
  }
  EXPECT_TRUE(OutlineOf(Blocks(Block("MANY", circles)) + Entities(""), limits).cut);
}

// Angles of any size, and splines of any degree and length, take a bounded number of steps: an arc
// or an ellipse sweeps at most one turn, and a spline of a degree no drawing uses is drawn through
// its control points.
TEST(ReadOutline, TakesBoundedStepsOnAnyAngleAndAnySpline) {
  // The knots number control points plus degree plus one, as a spline needs: 20001 + 20000 + 1 =
  // 40002 here, and 60000 + 3 + 1 = 60004 for the long one. A wrong count of knots is therefore no
  // reason to reject either.
  std::string spline = Dxf({{"  0", "SPLINE"}, {" 71", "20000"}});
  for (int i = 0; i < 20001; ++i) {
    spline += Dxf({{" 10", std::to_string(i)}, {" 20", std::to_string(i % 7)}});
  }
  for (int i = 0; i < 40002; ++i) spline += Dxf({{" 40", std::to_string(i)}});
  std::string long_spline = Dxf({{"  0", "SPLINE"}, {" 71", "3"}});
  for (int i = 0; i < 60000; ++i) long_spline += Dxf({{" 10", std::to_string(i)}});
  for (int i = 0; i < 60004; ++i) long_spline += Dxf({{" 40", std::to_string(i)}});
  // At 1e20 neighbouring doubles lie 16384 apart, so adding or subtracting 360 leaves the value
  // unchanged; bringing such an angle into range one turn at a time would never end.
  const struct {
    const char* what;
    std::string entity;
    // For the spline of degree 20000 this is its number of control points; for the long one it is
    // far below its 60,000, so the points may not grow with the input.
    std::size_t most_points;
  } cases[] = {
      {"an arc from 1e20 degrees",
       Dxf({{"  0", "ARC"}, {" 40", "1"}, {" 50", "1e20"}, {" 51", "5"}}), 73},
      {"an arc of huge negative angles",
       Dxf({{"  0", "ARC"}, {" 40", "1"}, {" 50", "-1e300"}, {" 51", "-3e299"}}), 73},
      {"an ellipse of parameters near 1e300",
       Dxf({{"  0", "ELLIPSE"}, {" 11", "2"}, {" 40", "0.5"}, {" 41", "1e300"}, {" 42", "-1e300"}}),
       73},
      {"a spline of degree 20000", spline, 20001},
      {"a spline of 60,000 control points", long_spline, 4096},
  };
  for (const auto& c : cases) {
    const Outline outline = OutlineOf(Entities(c.entity));
    EXPECT_LE(outline.points.size(), c.most_points) << c.what;
    // The lower bound keeps an entity that is skipped altogether from passing as one drawn within
    // its limit.
    EXPECT_GE(outline.points.size(), 2u) << c.what;
  }
}

}  // namespace
}  // namespace velunor
