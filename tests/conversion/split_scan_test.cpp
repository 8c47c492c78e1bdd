// The window's scan split between threads writes what it writes on one: the same bytes, and the
// same failure after the same bytes, wherever the parts begin.

#include "conversion/split_scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "conversion/convert_dxf_to_csv.h"
#include "drawing/world_circles.h"
#include "dxf_builder.h"
#include "platform/system_calls.h"
#include "split_support.h"
#include "test_support.h"

namespace velunor {
namespace {

using testing::bad_offset;
using testing::Convert;
using testing::Dxf;
using testing::FillingSink;
using testing::ManyCircles;
using testing::Outcome;
using testing::PreadUpToABadPlace;
using testing::ReadUpToABadPlace;

// These are expectations and not assertions, so one run reports every field that differs, each
// with the name of its case.
void ExpectSame(const Outcome& two, const Outcome& one, const std::string& what) {
  EXPECT_EQ(two.csv, one.csv) << what;
  EXPECT_EQ(two.error, one.error) << what;
  EXPECT_EQ(two.circles, one.circles) << what;
  EXPECT_EQ(two.findings.found_entities, one.findings.found_entities) << what;
  EXPECT_EQ(two.findings.circles_before, one.findings.circles_before) << what;
  EXPECT_EQ(two.findings.references, one.findings.references) << what;
}

// Pairs whose values look like codes ("0" after a code 70, numbers without a point) or hold the
// scan's keywords (CIRCLE as a text, ENTITIES and EOF as layer names): a part may begin in any of
// them.
std::string LookAlikes() {
  std::string entities;
  for (int i = 0; i < 40; ++i) {
    const std::string n = std::to_string(i);
    // Read one line out of step, the end of this text still looks like pairs: the value "10"
    // becomes a code with " 73" as its value, and "20" a code with the next entity's "  0".
    entities += Dxf({{"  0", "TEXT"},
                     {"  8", "ENTITIES"},
                     {" 70", "0"},
                     {"  1", "CIRCLE"},
                     {" 62", "0"},
                     {" 72", "10"},
                     {" 73", "20"}});
    // The radius is "1" followed by the number, 17 for i = 7 and 112 for i = 12, so every circle
    // gives a row of its own. Here too the value "10" of group 30 could be taken for a code.
    entities += Dxf({{"  0", "CIRCLE"},
                     {"  8", "EOF"},
                     {" 70", "0"},
                     {" 10", n},
                     {" 20", "0"},
                     {" 30", "10"},
                     {" 40", "1" + n}});
  }
  return testing::Header("AC1009") + testing::Entities(entities);
}

// Code lines that are no group codes, and values that look like them: a guessed start can be
// wrong here, and the scan must notice.
std::string Malformed() {
  std::string entities;
  for (int i = 0; i < 40; ++i) {
    // One line out of step, the "0" after "abc" reads as code 0 with the value " 10", and the "40"
    // as code 40 with the value " 40". Both look right, while "abc" and "x" are no codes when read
    // in step.
    entities += Dxf({{"  0", "CIRCLE"},
                     {"abc", "0"},
                     {" 10", "1"},
                     {"x", "CIRCLE"},
                     {" 0", "40"},
                     {" 40", std::to_string(i + 1)},
                     {"0", "0"},
                     {"-1", "2"}});
  }
  return testing::Entities(entities);
}

std::string BlocksAndReferences() {
  std::string block;
  for (int i = 0; i < 30; ++i) block += Dxf({{"  0", "CIRCLE"}, {" 40", std::to_string(i + 1)}});
  // The circles are cut out of a whole drawing from byte 29, just behind the opening of its
  // section, because testing::Entities puts a section of its own around them.
  return testing::Header("AC1009") + testing::Blocks(testing::Block("B", block)) +
         testing::Entities(ManyCircles(1, "\r\n").substr(29, 60) +
                           Dxf({{"  0", "INSERT"}, {"  2", "B"}}) +
                           ManyCircles(20, "\r\n").substr(29, 400));
}

TEST(SplitScan, WritesWhatOneThreadWrites) {
  // Values beyond the range end a circle where they stand: radius first, then a centre beyond.
  const std::string beyond = Dxf({{"  0", "CIRCLE"},
                                  {" 40", "2"},
                                  {" 10", "5"},
                                  {" 20", "1e999"},
                                  {" 30", "7"},
                                  {"  0", "CIRCLE"},
                                  {" 10", "-1e400"},
                                  {" 40", "9"},
                                  {"  0", "circle"},
                                  {" 40", "1"}});
  // The check below takes the values beyond the range by their index, 3, so a case added above
  // them must change that index too.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"CR LF", ManyCircles(300, "\r\n")},
      {"LF", ManyCircles(300, "\n")},
      {"CR", ManyCircles(300, "\r")},
      {"values beyond the range", ManyCircles(3, "\r\n").insert(29, beyond)},
      // A group that comes again: the values before it count, up to one beyond the range.
      {"groups that come again", ManyCircles(2, "\r\n").insert(29, Dxf({{"  0", "CIRCLE"},
                                                                        {" 40", "2"},
                                                                        {" 10", "5"},
                                                                        {" 40", "1e999"},
                                                                        {" 10", "6"},
                                                                        {"  0", "CIRCLE"},
                                                                        {" 10", "1"},
                                                                        {" 10", "2"},
                                                                        {" 20", "3"},
                                                                        {" 10", "4"},
                                                                        {" 40", "5"},
                                                                        {" 40", ""}}))},
      {"a circle of endless groups",
       ManyCircles(2, "\r\n").insert(29,
                                     [] {
                                       // One circle with 20000 centres takes more than 180,000
                                       // bytes, so even parts of 65536 bytes begin inside it, with
                                       // no start of an entity in sight.
                                       std::string groups = Dxf({{"  0", "CIRCLE"}, {" 40", "1"}});
                                       for (int i = 0; i < 20000; ++i)
                                         groups += Dxf({{" 10", std::to_string(i)}});
                                       return groups;
                                     }())},
      {"Ctrl-Z in the middle", ManyCircles(100, "\r\n") + "\x1A" + ManyCircles(5, "\r\n")},
      {"Ctrl-Z after a CR", ManyCircles(30, "\r") + "\x1A\n" + ManyCircles(5, "\r")},
      {"a line longer than 1 MiB",
       ManyCircles(50, "\n") + Dxf({{"999", std::string((1 << 20) + 5, 'x')}}, "\n")},
      {"a circle cut off by the end", ManyCircles(20, "\r\n").substr(0, 700)},
      {"no ENTITIES", Dxf({{"  0", "CIRCLE"}, {" 40", "1"}})},
      {"empty", ""},
      {"values that look like codes and keywords", LookAlikes()},
      {"a value that looks like a code, then a code that does not", Malformed()},
      {"blocks before the entities, references after", BlocksAndReferences()},
  };
  testing::TempDir dir;
  testing::WriteFile(dir.File("d.dxf"), cases[3].bytes);
  // The first circle ends at y = 1e999 with x 5 and radius 2, so its z of 7 is not taken: 5,0,0,2.
  // The second ends at x = -1e400 before its radius and gives no row. The third, "circle" in lower
  // case, gives 0,0,0,1. The header row is 20 bytes and these rows 9 each, so 42 bytes reach to
  // the 0.25 of the next circle.
  ASSERT_EQ(Convert(dir.File("d.dxf"), 64, 0).csv.substr(0, 42),
            "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n5,0,0,2\r\n0,0,0,1\r\n0.25")
      << "the case holds what it means to";
  for (const auto& c : cases) {
    testing::WriteFile(dir.File("d.dxf"), c.bytes);
    // One yardstick for each drawing is enough: part size, buffer size and number of threads must
    // not show in the result.
    const Outcome one = Convert(dir.File("d.dxf"), 64, 0);
    // Parts of one byte begin at every byte, and so at every line end, of the smaller drawings.
    for (const std::int64_t part : {1, 7, 64, 4096, 65536}) {
      // Keeps the number of parts bounded: the line longer than 1 MiB would be cut into over a
      // million parts of one byte.
      if (part < 4096 && c.bytes.size() > 40000) continue;
      // A buffer of 7 bytes is shorter than the line CIRCLE with its CR LF, 8 bytes, so lines also
      // run across the reader's buffers.
      for (const std::size_t buffer : {std::size_t{7}, DxfTextReader::kDefaultBufferSize}) {
        for (const unsigned threads : {1u, 2u, 3u}) {
          ExpectSame(Convert(dir.File("d.dxf"), buffer, part, SIZE_MAX, {}, threads), one,
                     std::string(c.name) + ", part " + std::to_string(part) + ", buffer " +
                         std::to_string(buffer) + ", threads " + std::to_string(threads));
        }
      }
    }
  }
}

// After a circle, the pair of code 0 that ended it may end where a part's buffer is full: the
// reading then goes on in the other buffer, and the part must land where that pair begins. Buffers
// of every size over a range put that end at every offset class of the circles' lines.
TEST(SplitScan, LandsRightWhereAPairFillsTheBuffer) {
  testing::TempDir dir;
  const std::string circles = ManyCircles(120, "\r\n");
  const std::string before_eof = circles.substr(0, circles.size() - 20);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"CR LF", circles},
      {"LF", ManyCircles(120, "\n")},
      {"EOF behind a circle", before_eof + Dxf({{"  0", "EOF"}}) + circles.substr(29)},
      {"an INSERT alone", BlocksAndReferences()},
  };
  for (const auto& c : cases) {
    testing::WriteFile(dir.File("d.dxf"), c.bytes);
    const Outcome one = Convert(dir.File("d.dxf"), 64, 0);
    for (std::size_t buffer = 40; buffer < 140; ++buffer) {
      for (const std::int64_t part : {700, 1500}) {
        ExpectSame(Convert(dir.File("d.dxf"), buffer, part), one,
                   std::string(c.name) + ", buffer " + std::to_string(buffer) + ", part " +
                       std::to_string(part));
      }
    }
  }
}

// The window's circles in other columns and rounded, split as on one thread.
TEST(SplitScan, FormatsAsOneThreadDoes) {
  testing::TempDir dir;
  const CircleFormat format{{Column::kDiameter, Column::kX, Column::kRadius, Column::kX}, 1};
  testing::WriteFile(dir.File("d.dxf"), ManyCircles(3, "\r\n"));
  EXPECT_EQ(Convert(dir.File("d.dxf"), 64, 0, SIZE_MAX, {}, 1, &format).csv,
            std::string(kCsvHeader) + "6,0.2,3,0.2\r\n6,1.2,3,1.2\r\n6,2.2,3,2.2\r\n")
      << "half to even on the exact binary value: 0.25 is 0.2";
  for (const std::string& drawing : {ManyCircles(300, "\r\n"), LookAlikes(), Malformed()}) {
    testing::WriteFile(dir.File("d.dxf"), drawing);
    const Outcome one = Convert(dir.File("d.dxf"), 64, 0, SIZE_MAX, {}, 1, &format);
    for (const std::int64_t part : {7, 300, 4096}) {
      ExpectSame(Convert(dir.File("d.dxf"), 64, part, SIZE_MAX, {}, 3, &format), one,
                 "part " + std::to_string(part));
    }
  }
}

// A read error, a file cut short, one written to and a full disk fail as on one thread, after the
// same bytes, wherever they come: in the search, in the first part, in a later one.
TEST(SplitScan, FailsAsOneThreadDoes) {
  testing::TempDir dir;
  std::string drawing = ManyCircles(2000, "\r\n");
  drawing.resize(drawing.size() - 10);  // no EOF marker: the end of the file is read
  const std::string path = dir.File("d.dxf");
  // `meanwhile` may be empty, which Convert checks for. `error` is only a piece of the message to
  // look for, and the name is a string because the loop below builds names with offsets in them.
  struct Case {
    std::string name;
    std::function<void()> meanwhile;
    std::size_t room;
    const char* error;
  };
  // The room of 10 bytes is less than the 20 of the header row, so that disk is full before any
  // circle is written.
  std::vector<Case> cases = {
      {"written to", [&] { testing::WriteFile(path, drawing + "999\r\nlonger\r\n"); }, SIZE_MAX,
       "changed"},
      {"full disk at the header", {}, 10, "No space left on device"},
  };
  // Offset 20 lies in the 29 bytes that open the section, before any circle. The drawing is over
  // 100,000 bytes long, and 70001 lies behind the first part even when parts are 65536 bytes.
  for (const off_t at : {off_t{20}, off_t{5000}, off_t{30011}, off_t{70001}}) {
    const std::string where = " at " + std::to_string(at);
    cases.push_back({"read error" + where,
                     [at] {
                       // The offset is captured by value, as the loop variable is gone when the
                       // case runs. It goes through a global because the replaced calls are plain
                       // functions and can carry nothing with them.
                       bad_offset = at;
                       System().read = ReadUpToABadPlace;
                       System().pread = PreadUpToABadPlace;
                     },
                     SIZE_MAX, "Input/output error"});
    cases.push_back(
        {"cut short" + where, [&path, at] { ::truncate(path.c_str(), at); }, SIZE_MAX, "shorter"});
    // A circle takes far fewer bytes as a row than in the drawing, so the offset is divided by
    // three: 70001 gives room for 23333 bytes, still less than the whole CSV of some 30,000.
    cases.push_back({"full disk" + where, {}, static_cast<std::size_t>(at) / 3, "No space left"});
  }
  for (const Case& c : cases) {
    for (const std::int64_t part : {1000, 4096, 65536}) {
      // The replaced calls hold for the whole process. They are put back after each run, before
      // the drawing is written again and before the next case.
      const SystemCalls saved = System();
      testing::WriteFile(path, drawing);
      const Outcome one = Convert(path, 4096, 0, c.room, c.meanwhile);
      System() = saved;
      // The run before may have cut the file short or made it longer, so the second run needs the
      // drawing whole again.
      testing::WriteFile(path, drawing);
      const Outcome two = Convert(path, 4096, part, c.room, c.meanwhile);
      System() = saved;
      // Equal outcomes alone would also pass if neither run failed, or if both failed for another
      // reason.
      EXPECT_NE(one.error.find(c.error), std::string::npos) << c.name << ": " << one.error;
      ExpectSame(two, one, c.name + ", part " + std::to_string(part));
    }
  }
}

}  // namespace
}  // namespace velunor
