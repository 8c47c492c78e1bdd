// The preview beside a conversion: what it marks, its well-formedness, and that it is replaced only
// with the CSV.

#include "conversion/preview_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "conversion/convert_dxf_to_csv.h"
#include "dxf_builder.h"
#include "platform/system_calls.h"
#include "test_support.h"

namespace velunor {
namespace {

using testing::Dxf;

// Each search goes on one character after the last hit, so overlapping hits count as well: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// The words of a picture's legend, its lines joined by blanks.
std::string LegendOf(const std::string& svg) {
  const std::size_t start = svg.find("<g class=\"legend\">");
  std::string words;
  bool in_tag = false;
  for (std::size_t at = start; at < svg.size() && svg.compare(at, 4, "</g>") != 0; ++at) {
    if (svg[at] == '<') in_tag = true, words += ' ';
    if (!in_tag && svg[at] != '\n') words += svg[at];
    if (svg[at] == '>') in_tag = false;
  }
  std::string joined;
  for (const char c : words) {
    if (c != ' ' || (!joined.empty() && joined.back() != ' ')) joined += c;
  }
  return joined;
}

std::string CircleOn(const char* layer, const char* x, const char* r) {
  return Dxf({{"  0", "CIRCLE"}, {"  8", layer}, {" 10", x}, {" 20", "0"}, {" 40", r}});
}

// Three holes on HOLES, one of them drawn twice, one on NOTES; a line and a text; a name that is no
// valid UTF-8 and holds markup; a block's circle placed on HOLES.
const std::string kEntities = testing::Entities(
    CircleOn("HOLES", "0", "1") + CircleOn("HOLES", "10", "1") + CircleOn("HOLES", "10", "1") +
    CircleOn("HOLES", "20", "2") + CircleOn("NOTES", "30", "1") + CircleOn("<b>&\xFF", "40", "1") +
    Dxf({{"  0", "LWPOLYLINE"},
         {"  8", "HOLES"},
         {" 70", "1"},
         {" 43", "0.5"},
         {" 10", "50"},
         {" 20", "0"},
         {" 42", "1"},
         {" 10", "52"},
         {" 20", "0"},
         {" 42", "1"}}) +
    Dxf({{"  0", "LINE"}, {" 10", "-5"}, {" 11", "45"}, {" 21", "5"}}) +
    Dxf({{"  0", "INSERT"},
         {"  8", "HOLES"},
         {"  2", "BOSS"},
         {" 10", "60"},
         {" 41", "2"},
         {" 42", "2"}}) +
    Dxf({{"  0", "TEXT"}, {" 10", "0"}, {" 20", "5"}, {" 40", "2"}, {"  1", "A&B"}}));
// The block's circle has radius 3 and the INSERT doubles it, so its place in the drawing has
// radius 6. This string is built from kEntities, so it must stay below it: strings of one source
// file are initialized in the order they are defined.
const std::string kPlate = testing::Header("AC1021", "ANSI_1252", "4") +
                           testing::Blocks(testing::Block("BOSS", CircleOn("0", "0", "3"))) +
                           kEntities;

// A LAYER table: ICE frozen, OFF off.
const std::string kIceAndOffLayers = Dxf({{"  0", "SECTION"},
                                          {"  2", "TABLES"},
                                          {"  0", "TABLE"},
                                          {"  2", "LAYER"},
                                          {"  0", "LAYER"},
                                          {"  2", "ICE"},
                                          {" 70", "1"},
                                          {"  0", "LAYER"},
                                          {"  2", "OFF"},
                                          {" 62", "-7"},
                                          {"  0", "ENDTAB"},
                                          {"  0", "ENDSEC"}});

const std::string kHeaderOfTheWindow = "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n";

// As the converter asks for a preview: the circles in blocks counted too.
ConversionRequest PreviewRequest(const testing::TempDir& dir) {
  ConversionRequest request;
  request.source = dir.File("plate.dxf");
  request.destination = dir.File("plate.csv");
  request.preview = dir.File("plate.svg");
  request.counts_block_circles = true;
  return request;
}

TEST(Preview, MarksTheHolesWrittenAndThoseNotTaken) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("plate.dxf"), kPlate);
  // The drawing has six circles outside blocks and one inside, hence 6 + 1 without --world and 7 +
  // 0 with it. The hole list keeps four: x = 0, 10 and 20 on HOLES, and 40 on the layer with
  // markup in its name.
  const struct {
    const char* what;
    bool hole_list, world;
    std::size_t holes, left_out, paths;
    const char* left_out_why;
  } cases[] = {
      {"the window's circles", false, false, 6, 1, 0, "in a block (--world places it)"},
      {"every circle placed", false, true, 7, 0, 0, ""},
      // A repeat, NOTES, a dot and the block's circle left out.
      {"a drill job but on NOTES", true, false, 4, 4, 1, "a dot drawn with a width"},
  };
  for (const auto& c : cases) {
    ConversionRequest request = PreviewRequest(dir);
    if (c.world) request.scan = CircleScan::kWorld;
    if (c.hole_list) {
      request.holes.emplace();
      // The pattern is in lower case and the layer is NOTES, so the count of 4 left out also needs
      // matching that ignores case.
      request.holes->exclude_layers = LayerPatterns("notes");
      request.holes->shapes = true;
      request.holes->columns.push_back(Column::kLayer);
      // The drill order is what brings the one path; the two cases without a hole list expect
      // none.
      request.holes->drill_order = true;
      request.holes->columns.push_back(Column::kTool);
    }
    const Conversion result = Convert(request);
    const std::string svg = testing::ReadFile(dir.File("plate.svg"));
    EXPECT_EQ(Count(svg, "<circle class=\"hole\""), c.holes) << c.what;
    EXPECT_EQ(Count(svg, "<circle class=\"left-out\""), c.left_out) << c.what;
    EXPECT_EQ(Count(svg, "<polyline class=\"path\""), c.paths) << c.what;
    EXPECT_EQ(Count(svg, "<path class=\"outline\""), 1u) << c.what;
    // An empty reason would be found in any text, so the case that leaves nothing out skips the
    // search.
    if (*c.left_out_why != '\0') {
      EXPECT_NE(svg.find(c.left_out_why), std::string::npos) << c.what;
    }
    EXPECT_NE(svg.find(">A&amp;B</text>"), std::string::npos) << c.what;
    // The layer stands in the title because the hole list asks for that column. Its markup must
    // come out escaped, and the byte \xFF as U+FFFD, which is EF BF BD in UTF-8.
    if (c.hole_list) {
      EXPECT_NE(svg.find(", &lt;b&gt;&amp;\xEF\xBF\xBD</title>"), std::string::npos) << svg;
    }
    // The count reported for the CSV and the holes marked in the picture must agree.
    EXPECT_EQ(result.circles, c.holes);
    // Well-formed XML, whatever the drawing's names hold.
    const std::string check = "xmllint --noout '" + dir.File("plate.svg") + "' 2>/dev/null";
    // Without xmllint on the machine this check is skipped and the test still passes.
    if (std::system("command -v xmllint >/dev/null") == 0) {
      EXPECT_EQ(std::system(check.c_str()), 0) << c.what;
    }
  }
}

// A hole concentric with a smaller one is drawn as a ring, so that the smaller one shows; a drill
// job's legend counts them.
TEST(Preview, DrawsAHoleAroundASmallerOneAsARing) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("plate.dxf"),
                     testing::Entities(CircleOn("0", "0", "3") + CircleOn("0", "0", "1.5") +
                                       CircleOn("0", "20", "1.5")));
  for (const bool drill_job : {false, true}) {
    ConversionRequest request = PreviewRequest(dir);
    request.holes.emplace();
    request.holes->shapes = true;  // a hole list
    request.holes->drill_order = drill_job;
    Convert(request);
    const std::string svg = testing::ReadFile(dir.File("plate.svg"));
    EXPECT_EQ(Count(svg, "<circle class=\"hole concentric\""), 1u) << drill_job;
    EXPECT_EQ(Count(svg, "<circle class=\"hole\""), 2u) << drill_job;
    EXPECT_EQ(Count(svg, "1 hole concentric with a smaller one"), drill_job ? 1u : 0u);
  }
}

// A hole on a frozen layer is drawn hollow and counted in the legend; row numbers that would
// overlap are left out and counted; past the holes drawn in full, a dot alone marks each, so that
// the picture stays bounded.
TEST(Preview, SaysWhatItDrawsOtherwise) {
  testing::TempDir dir;
  const std::string& frozen = kIceAndOffLayers;
  std::string dense;
  for (int i = 0; i < 400; ++i) dense += CircleOn("0", std::to_string(i * 0.001).c_str(), "1e-4");
  std::string many;
  for (std::size_t i = 0; i < kMostDetailedHoles + 3; ++i) {
    many += CircleOn("0", std::to_string(i).c_str(), "0.25");
  }
  const struct {
    const char* what;
    std::string entities;
    std::size_t rings;
    const char* legend;
  } cases[] = {
      {"a frozen layer", CircleOn("ICE", "0", "1") + CircleOn("0", "5", "1"), 2,
       "hollow: 1 hole on a layer that is off or frozen"},
      {"dense holes", dense, 400, "row numbers left out where holes are dense"},
      {"many holes", many, kMostDetailedHoles, "past the first 100000 holes, a dot alone marks"},
  };
  for (const auto& c : cases) {
    testing::WriteFile(dir.File("plate.dxf"), frozen + testing::Entities(c.entities));
    ConversionRequest request = PreviewRequest(dir);
    request.scan = CircleScan::kWorld;
    request.holes.emplace();
    request.holes->keep_repeats = true;
    request.holes->shapes = true;
    Convert(request);
    const std::string svg = testing::ReadFile(dir.File("plate.svg"));
    EXPECT_EQ(Count(svg, "<circle class=\"hole"), c.rings) << c.what;
    EXPECT_NE(LegendOf(svg).find(c.legend), std::string::npos) << c.what << LegendOf(svg);
  }
  const std::string svg = testing::ReadFile(dir.File("plate.svg"));
  // The dots of all the holes, and their row numbers no more than those drawn in full.
  EXPECT_EQ(Count(svg, "h0"), kMostDetailedHoles + 3);
  EXPECT_LE(Count(svg, "<text class=\"row\""), kMostDetailedHoles);
  EXPECT_LT(svg.size(), std::size_t{40} << 20);
}

// The window's rows keep a radius as written, a negative one too; the picture draws its hole as
// large as its length.
TEST(Preview, DrawsAHoleOfNegativeRadiusAtItsSize) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("plate.dxf"),
                     testing::Entities(CircleOn("0", "0", "-3") + CircleOn("0", "10", "3")));
  Convert(PreviewRequest(dir));
  EXPECT_EQ(testing::ReadFile(dir.File("plate.csv")),
            kHeaderOfTheWindow + "0,0,0,-3\r\n10,0,0,3\r\n");
  const std::string svg = testing::ReadFile(dir.File("plate.svg"));
  std::vector<std::string> radii;
  for (std::size_t at = svg.find("<circle class=\"hole\""); at != std::string::npos;
       at = svg.find("<circle class=\"hole\"", at + 1)) {
    const std::size_t r = svg.find(" r=\"", at) + 4;
    radii.push_back(svg.substr(r, svg.find('"', r) - r));
  }
  ASSERT_EQ(radii.size(), 2u);
  EXPECT_EQ(radii[0], radii[1]);
}

// The circles in blocks that a conversion without --world counts as not written are those the
// picture marks, one mark each: on every layer, through references on every layer, in arrays.
TEST(Preview, MarksTheCirclesInBlocksThatTheReportCounts) {
  const std::string& layers = kIceAndOffLayers;
  const std::string three_circles =
      CircleOn("0", "1", "0.5") + CircleOn("ICE", "2", "0.5") + CircleOn("OFF", "3", "0.5");
  const std::string three = testing::Block("THREE", three_circles);
  const auto insert = [](const char* block, const char* layer, const char* y) {
    return Dxf({{"  0", "INSERT"}, {"  8", layer}, {"  2", block}, {" 10", "0"}, {" 20", y}});
  };
  // A full ARC on the frozen layer, a closed round polyline and a POINT: holes of a hole list
  // that reads the shapes or the points.
  const std::string shapes =
      testing::Block("SHAPES", three_circles +
                                   Dxf({{"  0", "ARC"},
                                        {"  8", "ICE"},
                                        {" 10", "5"},
                                        {" 40", "1"},
                                        {" 50", "0"},
                                        {" 51", "360"}}) +
                                   Dxf({{"  0", "LWPOLYLINE"},
                                        {" 70", "1"},
                                        {" 10", "8"},
                                        {" 20", "0"},
                                        {" 42", "1"},
                                        {" 10", "10"},
                                        {" 20", "0"},
                                        {" 42", "1"}}) +
                                   Dxf({{"  0", "POINT"}, {" 10", "12"}, {" 20", "3"}}));
  const auto three_times = [&](const char* block) {
    return testing::Entities(insert(block, "0", "0") + insert(block, "0", "10") +
                             insert(block, "0", "20"));
  };
  const struct {
    const char* what;
    std::string dxf;
    std::uint64_t circles;
    bool shapes = false;
    bool points = false;
  } cases[] = {
      {"on layers 0, frozen and off, placed three times",
       layers + testing::Blocks(three) + three_times("THREE"), 9},
      {"with round shapes, read as circles",
       layers + testing::Blocks(shapes) + three_times("SHAPES"), 9},
      {"with round shapes, a list of them",
       layers + testing::Blocks(shapes) + three_times("SHAPES"), 15, true},
      {"with round shapes and points", layers + testing::Blocks(shapes) + three_times("SHAPES"), 18,
       true, true},
      {"through references on a frozen and an off layer",
       layers + testing::Blocks(three) +
           testing::Entities(insert("THREE", "ICE", "0") + insert("THREE", "OFF", "10")),
       6},
      {"nested, the inner reference frozen",
       layers +
           testing::Blocks(three + testing::Block("OUTER", insert("THREE", "ICE", "5") +
                                                               CircleOn("0", "9", "1"))) +
           testing::Entities(insert("OUTER", "0", "0")),
       4},
      {"an array of two by three",
       layers + testing::Blocks(three) +
           testing::Entities(Dxf({{"  0", "INSERT"},
                                  {"  2", "THREE"},
                                  {" 70", "2"},
                                  {" 71", "3"},
                                  {" 44", "10"},
                                  {" 45", "10"}})),
       18},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    testing::WriteFile(dir.File("plate.dxf"), c.dxf);
    ConversionRequest request = PreviewRequest(dir);
    if (c.shapes || c.points) {
      request.holes.emplace();
      request.holes->shapes = c.shapes;
      request.holes->points = c.points;
    }
    const Conversion result = Convert(request);
    const std::string svg = testing::ReadFile(dir.File("plate.svg"));
    EXPECT_EQ(result.omitted[HoleFate::kInBlocks], c.circles) << c.what;
    EXPECT_EQ(Count(svg, "in a block (--world places it)"), c.circles) << c.what;
  }
}

TEST(Preview, IsReplacedOnlyWithTheCsv) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("plate.dxf"), kPlate);
  testing::WriteFile(dir.File("plate.svg"), "old picture");
  testing::WriteFile(dir.File("plate.csv"), "old csv");
  ConversionRequest request = PreviewRequest(dir);
  request.holes.emplace();
  // Asking for inches needs the drawing's own unit, which the drawing written next does not give.
  request.holes->unit = UnitNamed("in");
  testing::WriteFile(dir.File("plate.dxf"),
                     testing::Header("AC1021", "ANSI_1252", "0") + kEntities);
  // The failure must come before either output is replaced; the old texts below show whether it
  // did.
  EXPECT_THROW(Convert(request), UnitNotKnown);
  EXPECT_EQ(testing::ReadFile(dir.File("plate.svg")), "old picture");
  EXPECT_EQ(testing::ReadFile(dir.File("plate.csv")), "old csv");
  EXPECT_EQ(dir.Listing(), "plate.csv plate.dxf plate.svg") << "no temporary file left";
}

// The preview reads the drawing a second time: a drawing changed after the CSV's reading fails
// the conversion, with both files as they were. The CSV reaches its file in one write, once the
// drawing is read.
std::string g_source;
ssize_t WriteAfterTheSourceChanged(int fd, const void* bytes, std::size_t count) {
  if (!g_source.empty())
    testing::WriteFile(std::exchange(g_source, ""), kPlate + "999\r\nmore\r\n");
  return ::write(fd, bytes, count);
}

TEST(Preview, FailsWhereTheDrawingChangedBeforeItsSecondReading) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("plate.dxf"), kPlate);
  testing::WriteFile(dir.File("plate.svg"), "old picture");
  testing::WriteFile(dir.File("plate.csv"), "old csv");
  const SystemCalls saved = System();
  g_source = dir.File("plate.dxf");
  System().write = WriteAfterTheSourceChanged;
  EXPECT_THROW(Convert(PreviewRequest(dir)), SourceChanged);
  System() = saved;
  EXPECT_EQ(testing::ReadFile(dir.File("plate.svg")), "old picture");
  EXPECT_EQ(testing::ReadFile(dir.File("plate.csv")), "old csv");
}

// Commits of the CSV and its preview: a failure before the first replacement replaces neither; a
// signal that ends the process while they are replaced waits until both are; and without unnamed
// files, a signal during the writing removes both temporary files.
int g_calls = 0;
int g_signal_at_call = 0;
int SecondSyncFails(int fd) {
  if (++g_calls == 2) {
    errno = EIO;
    return -1;
  }
  return ::fsync(fd);
}
int SignalAtSecondRename(const char* from, const char* to) {
  if (++g_calls == 2) ::raise(SIGTERM);
  return ::rename(from, to);
}
ssize_t SignalAtAWrite(int fd, const void* bytes, std::size_t count) {
  if (++g_calls == g_signal_at_call) ::raise(SIGTERM);
  return ::write(fd, bytes, count);
}
int OpenUnnamedUnsupported(const char*, int, mode_t) {
  errno = EOPNOTSUPP;
  return -1;
}

TEST(Preview, IsCommittedTogetherWithTheCsv) {
  testing::TempDir dir;
  std::string many;
  for (int i = 0; i < 3000; ++i) many += CircleOn("HOLES", std::to_string(i).c_str(), "1");
  testing::WriteFile(dir.File("plate.dxf"), testing::Entities(many));
  const struct {
    const char* what;
    std::function<void()> meanwhile;
    bool killed;
    bool replaced;
  } cases[] = {
      {"the preview's sync fails", [] { System().fsync = SecondSyncFails; }, false, false},
      {"a signal between the two renames", [] { System().rename = SignalAtSecondRename; }, true,
       true},
      {"a signal while both are written, without unnamed files",
       [] {
         System().open_unnamed = OpenUnnamedUnsupported;
         System().write = SignalAtAWrite;
         g_signal_at_call = 3;
       },
       true, false},
  };
  for (const auto& c : cases) {
    testing::WriteFile(dir.File("plate.svg"), "old picture");
    testing::WriteFile(dir.File("plate.csv"), "old csv");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      g_calls = 0;
      c.meanwhile();
      try {
        Convert(PreviewRequest(dir));
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (c.killed) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << c.what;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.what;
    }
    const bool csv_new = testing::ReadFile(dir.File("plate.csv")) != "old csv";
    const bool preview_new = testing::ReadFile(dir.File("plate.svg")) != "old picture";
    EXPECT_EQ(csv_new, c.replaced) << c.what;
    EXPECT_EQ(preview_new, c.replaced) << c.what;
    EXPECT_EQ(dir.Listing(), "plate.csv plate.dxf plate.svg") << c.what;
  }
}

}  // namespace
}  // namespace velunor
