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
#include "test_support.h"

namespace velunor {
namespace {

using testing::Dxf;
using testing::FillingSink;

struct Outcome {
  std::string csv;    // what reached the sink, also before a failure
  std::string error;  // what() of the failure, empty when none
  std::uint64_t circles = 0;
  ScanFindings findings;
};

// Converts `path` with a reader of `buffer_size`, on `threads` threads in parts of `part_bytes`
// (0: on one thread, without parts). `meanwhile` runs after the opening, before anything is read.
Outcome Convert(const std::string& path, std::size_t buffer_size, std::int64_t part_bytes,
                std::size_t room = SIZE_MAX, const std::function<void()>& meanwhile = {},
                unsigned threads = 2, const CircleFormat* format = nullptr) {
  DxfTextReader reader(buffer_size);
  reader.Open(path);
  if (meanwhile) meanwhile();
  FillingSink sink(room);
  Outcome outcome;
  try {
    Split split{threads, part_bytes, 0};
    const FlatCircles flat = part_bytes == 0
                                 ? WriteCirclesAsCsv(reader, sink, '.', kCsvHeader, nullptr, format)
                                 : SplitScan::Write(reader, sink, '.', kCsvHeader, split, format);
    outcome.circles = flat.circles;
    outcome.findings = flat.findings;
  } catch (const std::exception& error) {
    outcome.error = error.what();
  }
  outcome.csv = sink.text;
  return outcome;
}

std::string ManyCircles(int count, const std::string& line_end) {
  std::string dxf = Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}}, line_end);
  for (int i = 0; i < count; ++i) {
    dxf += Dxf({{"  0", "CIRCLE"},
                {"  8", "0"},
                {" 10", std::to_string(i) + ".25"},
                {" 20", "-1"},
                {" 30", ""},
                {" 40", "3"}},
               line_end);
  }
  return dxf + Dxf({{"  0", "ENDSEC"}, {"  0", "EOF"}}, line_end);
}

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
    entities += Dxf({{"  0", "TEXT"},
                     {"  8", "ENTITIES"},
                     {" 70", "0"},
                     {"  1", "CIRCLE"},
                     {" 62", "0"},
                     {" 72", "10"},
                     {" 73", "20"}});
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
  ASSERT_EQ(Convert(dir.File("d.dxf"), 64, 0).csv.substr(0, 42),
            "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n5,0,0,2\r\n0,0,0,1\r\n0.25")
      << "the case holds what it means to";
  for (const auto& c : cases) {
    testing::WriteFile(dir.File("d.dxf"), c.bytes);
    const Outcome one = Convert(dir.File("d.dxf"), 64, 0);
    // Parts of one byte begin at every byte, and so at every line end, of the smaller drawings.
    for (const std::int64_t part : {1, 7, 64, 4096, 65536}) {
      if (part < 4096 && c.bytes.size() > 40000) continue;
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

// A disk that cannot read past an offset: reads stop short of it, and a read from it fails.
off_t bad_offset = 0;
ssize_t ReadUpToABadPlace(int fd, void* bytes, std::size_t count) {
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at >= bad_offset) {
    errno = EIO;
    return -1;
  }
  return ::read(fd, bytes, std::min(count, static_cast<std::size_t>(bad_offset - at)));
}
ssize_t PreadUpToABadPlace(int fd, void* bytes, std::size_t count, off_t at) {
  if (at >= bad_offset) {
    errno = EIO;
    return -1;
  }
  return ::pread(fd, bytes, std::min(count, static_cast<std::size_t>(bad_offset - at)), at);
}

// A read error, a file cut short, one written to and a full disk fail as on one thread, after the
// same bytes, wherever they come: in the search, in the first part, in a later one.
TEST(SplitScan, FailsAsOneThreadDoes) {
  testing::TempDir dir;
  std::string drawing = ManyCircles(2000, "\r\n");
  drawing.resize(drawing.size() - 10);  // no EOF marker: the end of the file is read
  const std::string path = dir.File("d.dxf");
  struct Case {
    std::string name;
    std::function<void()> meanwhile;
    std::size_t room;
    const char* error;
  };
  std::vector<Case> cases = {
      {"written to", [&] { testing::WriteFile(path, drawing + "999\r\nlonger\r\n"); }, SIZE_MAX,
       "changed"},
      {"full disk at the header", {}, 10, "No space left on device"},
  };
  for (const off_t at : {off_t{20}, off_t{5000}, off_t{30011}, off_t{70001}}) {
    const std::string where = " at " + std::to_string(at);
    cases.push_back({"read error" + where,
                     [at] {
                       bad_offset = at;
                       System().read = ReadUpToABadPlace;
                       System().pread = PreadUpToABadPlace;
                     },
                     SIZE_MAX, "Input/output error"});
    cases.push_back(
        {"cut short" + where, [&path, at] { ::truncate(path.c_str(), at); }, SIZE_MAX, "shorter"});
    cases.push_back({"full disk" + where, {}, static_cast<std::size_t>(at) / 3, "No space left"});
  }
  for (const Case& c : cases) {
    for (const std::int64_t part : {1000, 4096, 65536}) {
      const SystemCalls saved = System();
      testing::WriteFile(path, drawing);
      const Outcome one = Convert(path, 4096, 0, c.room, c.meanwhile);
      System() = saved;
      testing::WriteFile(path, drawing);
      const Outcome two = Convert(path, 4096, part, c.room, c.meanwhile);
      System() = saved;
      EXPECT_NE(one.error.find(c.error), std::string::npos) << c.name << ": " << one.error;
      ExpectSame(two, one, c.name + ", part " + std::to_string(part));
    }
  }
}

// A drawing for the world scan and the hole lists: circles of negative radius, blocks of circles
// placed by references (an array too), round shapes (an LWPOLYLINE, a POLYLINE of vertices, an
// ARC), layers that are off and frozen, paper space, a second ENTITIES section behind another
// section, and a POLYLINE left open at the end of the first that the second's vertices go on with.
std::string PlacedDrawing(int repeat, const std::string& extra = "") {
  const std::string tables = Dxf({{"  0", "SECTION"},
                                  {"  2", "TABLES"},
                                  {"  0", "TABLE"},
                                  {"  2", "LAYER"},
                                  {"  0", "LAYER"},
                                  {"  2", "OFF"},
                                  {" 62", "-7"},
                                  {" 70", "0"},
                                  {"  0", "LAYER"},
                                  {"  2", "ICE"},
                                  {" 62", "7"},
                                  {" 70", "1"},
                                  {"  0", "ENDTAB"},
                                  {"  0", "ENDSEC"}});
  std::string block;
  for (int i = 0; i < 3; ++i) {
    block += Dxf({{"  0", "CIRCLE"}, {"  8", "0"}, {" 10", std::to_string(i)}, {" 40", "0.5"}});
  }
  std::string entities;
  std::string first_third;
  for (int i = 0; i < repeat; ++i) {
    if (i == repeat / 3) first_third = entities;
    const std::string n = std::to_string(i);
    entities += Dxf({{"  0", "CIRCLE"},
                     {"  8", i % 3 == 0 ? "OFF" : "HOLES"},
                     {"  5", "A" + n},
                     {" 10", n},
                     {" 20", "1"},
                     {" 40", i % 2 == 0 ? "2" : "-2"}});  // a hole list writes both as 2
    entities += Dxf({{"  0", "INSERT"},
                     {"  8", i % 5 == 0 ? "ICE" : "HOLES"},
                     {"  2", "B"},
                     {" 10", n},
                     {" 20", "5"},
                     {" 41", "2"},
                     {" 42", "2"}});
    entities += Dxf({{"  0", "LWPOLYLINE"},
                     {"  8", "HOLES"},
                     {" 90", "2"},
                     {" 70", "1"},
                     {" 10", n},
                     {" 20", "9"},
                     {" 42", "1"},
                     {" 10", n + ".5"},
                     {" 20", "9"},
                     {" 42", "1"}});
    entities += Dxf({{"  0", "POLYLINE"},
                     {"  8", "HOLES"},
                     {" 70", "1"},
                     {"  0", "VERTEX"},
                     {" 10", n},
                     {" 20", "12"},
                     {" 42", "1"},
                     {"  0", "VERTEX"},
                     {" 10", n + ".5"},
                     {" 20", "12"},
                     {" 42", "1"},
                     {"  0", "SEQEND"}});
    entities += Dxf({{"  0", "ARC"},
                     {" 10", n},
                     {" 20", "15"},
                     {" 40", "1"},
                     {" 50", "0"},
                     {" 51", "360"},
                     {" 67", i % 4 == 0 ? "1" : "0"}});
    if (i % 7 == 0) {
      entities += Dxf({{"  0", "INSERT"},
                       {"  2", "B"},
                       {" 10", n},
                       {" 70", "3"},
                       {" 71", "2"},
                       {" 44", "10"},
                       {" 45", "10"}});
    }
  }
  const std::string open_polyline =
      Dxf({{"  0", "POLYLINE"}, {" 70", "1"}, {"  0", "VERTEX"}, {" 10", "0"}, {" 42", "1"}});
  const auto section = [](const char* name, const std::string& content) {
    return Dxf({{"  0", "SECTION"}, {"  2", name}}) + content + Dxf({{"  0", "ENDSEC"}});
  };
  return testing::Header("AC1015", "ANSI_1252", "4") + tables +
         testing::Blocks(testing::Block("B", block)) +
         section("ENTITIES", entities + open_polyline) + section("OBJECTS", "") +
         section("ENTITIES",
                 Dxf({{"  0", "VERTEX"}, {" 10", "1"}, {" 42", "1"}, {"  0", "SEQEND"}}) +
                     first_third + extra) +
         Dxf({{"  0", "EOF"}});
}

struct Converted {
  std::string csv;
  std::string error;
  Conversion result;
};

Converted ConvertSplit(ConversionRequest request, unsigned threads, std::int64_t part_bytes) {
  request.split = {threads, part_bytes, 0};
  Converted converted;
  try {
    converted.result = Convert(request);
  } catch (const std::exception& error) {
    converted.error = error.what();
  }
  converted.csv = testing::ReadFile(request.destination);
  return converted;
}

// The world scan and the hole lists split into parts give the bytes, counts and failures of one
// thread, whatever the parts.
TEST(SplitScan, PlacesAndListsWhatOneThreadDoes) {
  testing::TempDir dir;
  const struct {
    const char* name;
    std::function<void(ConversionRequest&)> ask;
  } requests[] = {
      {"--world", [](ConversionRequest& r) { r.scan = CircleScan::kWorld; }},
      {"a hole list of shapes, repeats left out",
       [](ConversionRequest& r) {
         r.scan = CircleScan::kWorld;
         r.holes.emplace();
         r.holes->shapes = true;
         r.holes->columns = {Column::kX,     Column::kY,      Column::kDiameter,
                             Column::kLayer, Column::kHandle, Column::kShape};
       }},
      {"kept repeats, visible only, excluding a layer",
       [](ConversionRequest& r) {
         r.scan = CircleScan::kWorld;
         r.holes.emplace();
         r.holes->shapes = true;
         r.holes->keep_repeats = true;
         r.holes->visible_only = true;
         r.holes->exclude_layers = LayerPatterns("holes");
       }},
      {"--world, rounded and reordered",
       [](ConversionRequest& r) {
         r.scan = CircleScan::kWorld;
         r.holes.emplace();
         r.holes->digits = 1;
         r.holes->columns = {Column::kDiameter, Column::kX};
       }},
      {"a drill job as written",
       [](ConversionRequest& r) {
         r.holes.emplace();
         r.holes->shapes = true;
         r.holes->drill_order = true;
         r.holes->columns = {Column::kTool, Column::kX, Column::kY, Column::kDiameter};
       }},
  };
  const struct {
    const char* name;
    std::string bytes;
  } drawings[] = {
      {"placed", PlacedDrawing(60)},
      {"Ctrl-Z in the entities", PlacedDrawing(30).insert(9000, "\x1A")},
      {"a code line that is no code", PlacedDrawing(30).insert(9000, "x\r\n0\r\n")},
  };
  for (const auto& drawing : drawings) {
    testing::WriteFile(dir.File("d.dxf"), drawing.bytes);
    for (const auto& asked : requests) {
      ConversionRequest request;
      request.source = dir.File("d.dxf");
      request.destination = dir.File("d.csv");
      asked.ask(request);
      const Converted one = ConvertSplit(request, 1, Split::kDefaultPartBytes);
      ASSERT_GT(one.csv.size(), 100u) << drawing.name << ", " << asked.name << ": " << one.error;
      for (const std::int64_t part : {13, 200, 4096}) {
        const std::string what =
            std::string(drawing.name) + ", " + asked.name + ", part " + std::to_string(part);
        const Converted split = ConvertSplit(request, 2, part);
        EXPECT_EQ(split.csv, one.csv) << what;
        EXPECT_EQ(split.error, one.error) << what;
        EXPECT_EQ(split.result.circles, one.result.circles) << what;
        EXPECT_TRUE(split.result.omitted == one.result.omitted) << what;
      }
    }
  }
}

// Every part is read through the descriptor of the whole: a thread takes no descriptor of its
// own, so a process with few descriptors left converts on several threads as on one.
std::atomic<int> most_descriptors_open{0};
int CountOpenDescriptors() {
  int count = 0;
  for (int fd = 0; fd < 1024; ++fd) count += ::fcntl(fd, F_GETFD) != -1;
  return count;
}
ssize_t PreadCountingDescriptors(int fd, void* bytes, std::size_t count, off_t at) {
  const int open = CountOpenDescriptors();
  for (int most = most_descriptors_open; open > most;) {
    if (most_descriptors_open.compare_exchange_weak(most, open)) break;
  }
  return ::pread(fd, bytes, count, at);
}

TEST(SplitScan, ReadsEveryPartThroughOneDescriptor) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("d.dxf"), ManyCircles(3000, "\r\n"));
  testing::WriteFile(dir.File("p.dxf"), PlacedDrawing(60));
  const SystemCalls saved = System();
  System().pread = PreadCountingDescriptors;
  most_descriptors_open = 0;
  const int before = CountOpenDescriptors() + 1;  // the drawing's own
  EXPECT_TRUE(Convert(dir.File("d.dxf"), 4096, 4096, SIZE_MAX, {}, 4).error.empty());
  ConversionRequest request;
  request.source = dir.File("p.dxf");
  request.destination = dir.File("p.csv");
  request.scan = CircleScan::kWorld;
  const int with_destination = before + 1;
  EXPECT_TRUE(ConvertSplit(request, 4, 512).error.empty());
  System() = saved;
  EXPECT_LE(most_descriptors_open, with_destination);
}

// The limit of steps fails where one thread's would, though the parts count their steps apart; a
// reference that places more than a part keeps is written straight, in its turn.
TEST(SplitScan, PlacesWithinTheLimitAsOneThreadDoes) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("d.dxf"), PlacedDrawing(40, Dxf({{"  0", "INSERT"},
                                                               {"  2", "B"},
                                                               {" 70", "700"},
                                                               {" 71", "1000"},
                                                               {" 44", "1"},
                                                               {" 45", "1"}})));
  for (const std::uint64_t most_steps : {std::uint64_t{300}, std::uint64_t{5'000'000}}) {
    const auto run = [&](unsigned threads) {
      DxfTextReader reader;
      reader.Open(dir.File("d.dxf"));
      FillingSink sink(SIZE_MAX);
      Outcome outcome;
      try {
        const WorldConversion world = WriteWorldCirclesAsCsv(reader, sink, '.', kCsvHeader,
                                                             most_steps, nullptr, {threads, 97, 0});
        outcome.circles = world.circles;
      } catch (const std::exception& error) {
        outcome.error = error.what();
      }
      outcome.csv = sink.text;
      return outcome;
    };
    const Outcome one = run(1);
    const Outcome two = run(2);
    EXPECT_EQ(two.csv, one.csv) << most_steps;
    EXPECT_EQ(two.error, one.error) << most_steps;
    EXPECT_EQ(two.circles, one.circles) << most_steps;
    EXPECT_EQ(one.error.empty(), most_steps > 300) << one.error;
    // More than a part keeps (4 MiB) where the array is placed.
    if (one.error.empty()) {
      EXPECT_GT(one.csv.size(), 5u << 20);
    }
  }
}

// A read error or a file cut short in any part fails the world scan and a hole list as on one
// thread, after the same bytes.
TEST(SplitScan, PlacesAndFailsAsOneThreadDoes) {
  testing::TempDir dir;
  const std::string drawing = PlacedDrawing(60);
  const std::string path = dir.File("d.dxf");
  for (const bool hole_list : {false, true}) {
    for (const off_t at : {off_t{3000}, off_t{9001}, off_t{20000}}) {
      for (const bool cut_short : {false, true}) {
        ConversionRequest request;
        request.source = path;
        request.destination = dir.File("d.csv");
        request.scan = CircleScan::kWorld;
        if (hole_list) {
          request.holes.emplace();
          request.holes->keep_repeats = true;
          request.holes->columns = {Column::kX, Column::kLayer};
        }
        const auto run = [&](unsigned threads) {
          const SystemCalls saved = System();
          testing::WriteFile(path, drawing);
          request.split = {threads, 512, 0};
          Converted converted;
          ::unlink(request.destination.c_str());
          try {
            DxfTextReader reader;
            reader.Open(path);
            if (cut_short) {
              ::truncate(path.c_str(), at);
            } else {
              bad_offset = at;
              System().read = ReadUpToABadPlace;
              System().pread = PreadUpToABadPlace;
            }
            const int fd = ::open(request.destination.c_str(), O_WRONLY | O_CREAT, 0644);
            converted.result = WriteCsvToDescriptor(reader, fd, request.destination, request);
            ::close(fd);
          } catch (const std::exception& error) {
            converted.error = error.what();
          }
          System() = saved;
          converted.csv = testing::ReadFile(request.destination);
          return converted;
        };
        const Converted one = run(1);
        const Converted two = run(2);
        const std::string what = std::string(hole_list ? "a hole list" : "--world") +
                                 (cut_short ? ", cut short at " : ", read error at ") +
                                 std::to_string(at);
        EXPECT_FALSE(one.error.empty()) << what;
        EXPECT_EQ(two.error, one.error) << what;
        EXPECT_EQ(two.csv, one.csv) << what;
      }
    }
  }
}

}  // namespace
}  // namespace velunor
