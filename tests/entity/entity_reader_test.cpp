// One reading of an entity's groups, for both scans: each kind takes its own groups, a value
// beyond the double range is marked, and a circle's centre or radius beyond it ends the circle
// where the window's conversion ends it.

#include "entity/entity_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "dxf_builder.h"
#include "test_support.h"

namespace velunor {
namespace {

using testing::Dxf;
using testing::Groups;

// ReadEntityInto fills the record through a reference and returns the status, so the two are kept
// together here for the tests to check side by side.
struct EntityRead {
  Entity entity;
  EntityStatus status;
};

// What one call of ReadFrom leaves behind: the entity as read, and where in the groups the reading
// stopped.
struct Read {
  EntityRead entity;
  // A copy of its own, since the reader and the pair it came from are gone once ReadFrom returns.
  std::string current;  // the value of the pair left current
};

// Reads the entity whose groups follow its "0" pair in `groups`.
Read ReadFrom(const std::string& groups, Entity kind) {
  // The reader opens a path, so the groups go through a file in a directory made for this call.
  // The directory is declared before the reader and so is destroyed after it.
  testing::TempDir dir;
  testing::WriteFile(dir.File("e.dxf"), groups);
  DxfTextReader reader;
  reader.Open(dir.File("e.dxf"));
  GroupPair pair;
  // The alternative that `kind` holds decides which groups are taken: the same group 10 fills a
  // CircleEntity's centre but is passed over for a GraphicsEntity. The status starts empty and is
  // replaced by the call's result.
  EntityRead entity{std::move(kind), {}};
  entity.status = ReadEntityInto(reader, pair, entity.entity);
  return {std::move(entity), std::string(pair.value)};
}

// Names match whatever their case and the blanks around them, but only as a whole: " circle\t" is
// a circle, while "CIRCLES" and "C IRCLE" fall to OtherEntity. Each expected index is taken from a
// record made on the spot, so the order of the variant's alternatives may change without touching
// the table.
TEST(EntityNamed, GivesTheRecordOfEachKind) {
  // The flags are positional: round shapes, points, what an outline draws. With the first alone
  // ARC gets its own record and POINT does not; with the second alone it is the other way round.
  const EntityKinds shapes{true, false, false}, points{false, true, false},
      drawn{false, false, true};
  const struct {
    const char* type;
    std::size_t kind;
    // A row that leaves this out asks with a default-made EntityKinds, under which LINE is still
    // an OtherEntity.
    EntityKinds kinds = {};
  } cases[] = {
      {"CIRCLE", Entity(CircleEntity{}).index()},
      {" circle\t", Entity(CircleEntity{}).index()},
      {"INSERT", Entity(InsertEntity{}).index()},
      {"minsert", Entity(InsertEntity{}).index()},
      {"DIMENSION", Entity(GraphicsEntity{}).index()},
      {"ARC_DIMENSION", Entity(GraphicsEntity{}).index()},
      {"LARGE_RADIAL_DIMENSION", Entity(GraphicsEntity{}).index()},
      {"ACAD_TABLE", Entity(GraphicsEntity{}).index()},
      {"BLOCK", Entity(BlockStart{}).index()},
      {"EndBlk", Entity(BlockEnd{}).index()},
      {"CIRCLES", Entity(OtherEntity{}).index()},
      {"LINE", Entity(OtherEntity{}).index()},
      {"C IRCLE", Entity(OtherEntity{}).index()},
      // The round shapes and the points where asked for; what only an outline draws, for it alone.
      {"ARC", Entity(OtherEntity{}).index(), points},
      {"ARC", Entity(ArcEntity{}).index(), shapes},
      {"POINT", Entity(OtherEntity{}).index(), shapes},
      {"POINT", Entity(CircleEntity{}).index(), points},
      {"LINE", Entity(OtherEntity{}).index(), points},
      {"LINE", Entity(LineEntity{}).index(), shapes},
      {"LINE", Entity(LineEntity{}).index(), drawn},
      {"SPLINE", Entity(SplineEntity{}).index(), drawn},
      {"mtext", Entity(TextEntity{}).index(), drawn},
      {"LWPOLYLINE", Entity(PolylineEntity{}).index(), drawn},
      {"POINT", Entity(CircleEntity{}).index(), drawn},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EntityNamed(c.type, c.kinds).index(), c.kind) << '"' << c.type << '"';
  }
}

// The groups stand in one text so that repeated, malformed, empty and foreign values are met in a
// single reading, which must go on past each of them to the "0" pair.
TEST(ReadEntity, CircleTakesItsGroupsUpToTheNextEntity) {
  const Read read = ReadFrom(Dxf({{" 10", "1"},
                                  {" 10", "2.5"},
                                  {" 20", "x"},
                                  {" 30", ""},
                                  {" 40", "4"},
                                  {"210", "0"},
                                  {"220", "-1"},
                                  {"230", "0"},
                                  {" 67", "1"},
                                  {" 62", "1e999"},
                                  {"  0", "LINE"}}),
                             CircleEntity{});
  const auto& circle = std::get<CircleEntity>(read.entity.entity);
  EXPECT_EQ(circle.centre.x, 2.5) << "a later group overwrites an earlier one";
  EXPECT_EQ(circle.centre.y, 0) << "a malformed value gives 0";
  EXPECT_EQ(circle.centre.z, 0) << "an empty value leaves the field";
  EXPECT_EQ(circle.radius, 4);
  EXPECT_EQ(circle.extrusion.y, -1);
  EXPECT_TRUE(read.entity.status.paper_space);
  // Group 62 holds 1e999, past the largest double of about 1.8e308, yet a circle has no field for
  // it, so the value does not count against the entity.
  EXPECT_FALSE(read.entity.status.beyond_range)
      << "a group that the record does not hold is skipped";
  EXPECT_TRUE(read.entity.status.at_next_entity);
  // The next entity's "0" pair has already been taken from the reader. A caller must go on from
  // the current pair when at_next_entity is set, or it would lose that entity.
  EXPECT_EQ(read.current, "LINE");
}

// Centre and radius beyond the range end the circle with that pair current; any other value
// beyond it only marks the entity.
TEST(ReadEntity, ValuesBeyondTheRange) {
  // In the centre row the radius 3 and x = 1 are read first, then -1e309 stops the reading, so
  // both stay and the "LINE" pair is not reached. In the extrusion row 1e999 only sets the mark,
  // and the radius 2 after it is still taken.
  const struct {
    const char* name;
    std::string groups;
    Entity kind;
    CircleEntity circle;  // for circles
    // Tells the two outcomes apart: the offending number where the reading stopped at it, "LINE"
    // where it ran on to the next entity.
    const char* current;  // the value of the pair left current
  } cases[] = {
      {"centre",
       Dxf({{" 40", "3"}, {" 10", "1"}, {" 20", "-1e309"}, {" 30", "5"}, {"  0", "LINE"}}),
       CircleEntity{},
       {{1, 0, 0}, 3},
       "-1e309"},
      {"radius",
       Dxf({{" 10", "1"}, {" 40", "1e400"}, {"  0", "LINE"}}),
       CircleEntity{},
       {{1, 0, 0}, 0},
       "1e400"},
      {"extrusion",
       Dxf({{"230", "1e999"}, {" 40", "2"}, {"  0", "LINE"}}),
       CircleEntity{},
       {{0, 0, 0}, 2},
       "LINE"},
      {"paper-space flag",
       Dxf({{" 67", "1e999"}, {" 40", "2"}, {"  0", "LINE"}}),
       CircleEntity{},
       {{0, 0, 0}, 2},
       "LINE"},
      {"insertion scale",
       Dxf({{" 41", "1e999"}, {" 42", "2"}, {"  0", "LINE"}}),
       InsertEntity{},
       {},
       "LINE"},
      {"base point",
       Dxf({{" 10", "1e999"}, {"  2", "B"}, {"  0", "LINE"}}),
       BlockStart{},
       {},
       "LINE"},
  };
  for (const auto& c : cases) {
    const Read read = ReadFrom(c.groups, c.kind);
    EXPECT_TRUE(read.entity.status.beyond_range) << c.name;
    EXPECT_EQ(read.current, c.current) << c.name;
    // Gives null for the insert and block rows, whose `circle` is only a filler; for them the mark
    // and the current pair are the whole check.
    if (const auto* circle = std::get_if<CircleEntity>(&read.entity.entity)) {
      EXPECT_EQ(circle->centre.x, c.circle.centre.x) << c.name;
      EXPECT_EQ(circle->radius, c.circle.radius) << c.name;
    }
  }
}

// Every group has a different value, so a number that lands in the wrong field shows up.
TEST(ReadEntity, InsertTakesItsBlockAndPlacement) {
  const Read read = ReadFrom(Dxf({{"  2", " Bolt M8"},
                                  {" 10", "1"},
                                  {" 20", "2"},
                                  {" 30", "3"},
                                  {" 41", "4"},
                                  {" 42", "5"},
                                  {" 43", "6"},
                                  {" 50", "7"},
                                  {" 70", "2.7"},
                                  {" 71", "-5"},
                                  {" 44", "8"},
                                  {" 45", "9"},
                                  {"210", "1"}}),
                             InsertEntity{});
  const auto& insert = std::get<InsertEntity>(read.entity.entity);
  // The leading blank and the mixed case must survive the reading.
  EXPECT_EQ(insert.block_name, " Bolt M8") << "as written: the scan makes its key";
  const BlockReference& reference = insert.placement.reference;
  EXPECT_EQ(reference.insertion_point.z, 3);
  EXPECT_EQ(reference.scale.x, 4);
  EXPECT_EQ(reference.scale.z, 6);
  EXPECT_EQ(reference.rotation_degrees, 7);
  EXPECT_EQ(reference.extrusion.x, 1);
  // The text "2.7" loses its fraction and becomes 2; the "-5" given for the rows is raised to 1.
  EXPECT_EQ(insert.placement.columns, 2) << "a count is a whole number";
  EXPECT_EQ(insert.placement.rows, 1) << "and at least 1";
  EXPECT_EQ(insert.placement.column_spacing, 8);
  EXPECT_EQ(insert.placement.row_spacing, 9);
  // The last group is 210 and no "0" pair follows, so there is no next entity to go on from.
  EXPECT_FALSE(read.entity.status.at_next_entity) << "the text ended";
}

// Group 2 fills `name` in a block's start and `block_name` in a dimension. The same 1e999 in group
// 10 that marks a BlockStart leaves a GraphicsEntity unmarked.
TEST(ReadEntity, BlockAndGraphicsTakeTheirNames) {
  const Read block =
      ReadFrom(Dxf({{"  2", "*D1"}, {" 10", "1"}, {" 30", "-2"}, {"  0", "CIRCLE"}}), BlockStart{});
  EXPECT_EQ(std::get<BlockStart>(block.entity.entity).name, "*D1");
  EXPECT_EQ(std::get<BlockStart>(block.entity.entity).base_point.z, -2);
  const Read graphics =
      ReadFrom(Dxf({{"  2", "*D1"}, {" 10", "1e999"}, {"  0", "CIRCLE"}}), GraphicsEntity{});
  EXPECT_EQ(std::get<GraphicsEntity>(graphics.entity.entity).block_name, "*D1");
  EXPECT_FALSE(graphics.entity.status.beyond_range) << "a dimension's points are not read";
}

// Shapes are read only as far as a hole could need: an arc's centre when it is asked for, a
// polyline up to the vertex that shows it has too many.
TEST(ReadEntity, ReadsShapesOnlyAsFarAsAHoleNeeds) {
  Read arc = ReadFrom(Dxf({{" 10", "1e999"},
                           {" 10", "2"},
                           {" 20", ""},
                           {" 40", "3"},
                           {" 50", "0"},
                           {" 51", "360"},
                           {"  0", "LINE"}}),
                      ArcEntity{});
  // Not const, because ReadArcCircle turns the centre and radius texts kept in the record into
  // numbers and stores them in its `circle`.
  auto& record = std::get<ArcEntity>(arc.entity.entity);
  EXPECT_FALSE(arc.entity.status.beyond_range) << "the centre is not read yet";
  EXPECT_EQ(record.end_degrees, 360);
  // The first centre x, 1e999, does no harm: the later "2" replaced its text before anything was
  // converted. The empty group 20 does not make the conversion fail either.
  EXPECT_TRUE(ReadArcCircle(record));
  EXPECT_EQ(record.circle.centre.x, 2) << "the later group";
  EXPECT_EQ(record.circle.radius, 3);
  // Puts the five characters of 1e999, with their length, in place of one kept text, so the second
  // call meets a value it cannot hold.
  record.circle_texts[1] = {{'1', 'e', '9', '9', '9'}, 5};
  EXPECT_FALSE(ReadArcCircle(record)) << "beyond the range";

  // An empty count leaves group 90 out, so the vertices themselves must show that there are too
  // many.
  for (const char* count : {"", "4"}) {
    // Four groups 10 make four vertices. The fourth ends the reading, so the group 20 after it and
    // the "LINE" pair stay unread.
    Groups groups{{" 70", "1"}, {" 10", "0"}, {" 20", "0"}, {" 10", "1"},
                  {" 10", "2"}, {" 10", "3"}, {" 20", "9"}, {"  0", "LINE"}};
    // Group 90 goes in front, so that a count of 4 stops the reading before any vertex and
    // vertex_count stays 0.
    const std::string text = (*count ? Dxf({{" 90", count}}) : "") + Dxf(groups);
    const Read polyline = ReadFrom(text, PolylineEntity{});
    EXPECT_FALSE(polyline.entity.status.at_next_entity) << "read no further, count " << count;
    // Stopped at the count, or at the fourth vertex.
    EXPECT_EQ(std::get<PolylineEntity>(polyline.entity.entity).vertex_count, *count ? 0 : 4);
  }
}

// What an outline draws is read whole: a polyline's every vertex beside the few a hole needs, a
// spline's lists, a text's parts; a list past its most is cut, and the status says so.
TEST(ReadEntity, ReadsWhatAnOutlineDrawsWhole) {
  // Only the third flag is set. EntityNamed must make the records here, as a plain
  // PolylineEntity{} stops early, as the test above shows.
  const EntityKinds drawn{false, false, true};
  std::string vertices = Dxf({{" 90", "5"}, {" 70", "1"}});
  for (int i = 0; i < 5; ++i) {
    // Each group 10 opens a vertex, and the 20 and 42 after it belong to that vertex. Only the
    // last has a bulge, so a bulge put on the wrong vertex would be seen.
    vertices += Dxf({{" 10", std::to_string(i)}, {" 20", "1"}, {" 42", i == 4 ? "0.5" : "0"}});
  }
  const Read polyline =
      ReadFrom(vertices + Dxf({{"  0", "EOF"}}), EntityNamed("LWPOLYLINE", drawn));
  const auto& path = std::get<PolylineEntity>(polyline.entity.entity);
  // Stops the test on a wrong size, since the next lines index the fifth vertex.
  ASSERT_EQ(path.path.size(), 5u);
  EXPECT_EQ(path.path[4].x, 4);
  EXPECT_EQ(path.path[4].bulge, 0.5);
  EXPECT_EQ(path.vertices[2].x, 2) << "the vertices a hole needs are kept too";
  EXPECT_EQ(path.vertex_count, 5);
  EXPECT_TRUE(polyline.entity.status.at_next_entity);

  const Read text = ReadFrom(
      Dxf({{"  3", "first "}, {"  3", "second "}, {"  1", "last"}, {" 40", "2.5"}, {"  0", "EOF"}}),
      EntityNamed("MTEXT", drawn));
  const auto& mtext = std::get<TextEntity>(text.entity.entity);
  // The groups 3 gather in `chunks` in file order and group 1 goes to `last`; the whole text is
  // the two joined.
  EXPECT_EQ(mtext.chunks + mtext.last, "first second last");
  EXPECT_TRUE(mtext.formatted);
  EXPECT_EQ(mtext.height, 2.5);

  std::string spline = Dxf({{" 71", "2"}, {" 10", "1"}, {" 20", "2"}, {" 11", "3"}});
  // The `<=` writes one knot more than the list may hold: kMostValues of them are kept, the extra
  // one is dropped and `cut` is set.
  for (std::size_t i = 0; i <= SplineEntity::kMostValues; ++i) spline += Dxf({{" 40", "0"}});
  const Read read = ReadFrom(spline + Dxf({{"  0", "EOF"}}), EntityNamed("SPLINE", drawn));
  const auto& curve = std::get<SplineEntity>(read.entity.entity);
  EXPECT_EQ(curve.degree, 2);
  ASSERT_EQ(curve.controls.size(), 1u);
  EXPECT_EQ(curve.controls[0].y, 2);
  EXPECT_EQ(curve.fits.size(), 1u);
  EXPECT_EQ(curve.knots.size(), SplineEntity::kMostValues);
  EXPECT_TRUE(read.entity.status.cut);
}

}  // namespace
}  // namespace velunor
