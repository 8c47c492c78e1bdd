// The world scan and the hole lists split between threads write what they write on one: the same
// bytes, counts and failures, wherever the parts begin, within the same limit of steps, through
// one descriptor.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <set>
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
  std::string svg;  // the preview, where one was asked for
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
  if (!request.preview.empty()) converted.svg = testing::ReadFile(request.preview);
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
      {"the circles as written, those in blocks counted",
       [](ConversionRequest& r) { r.counts_block_circles = true; }},
      {"a drill job as written",
       [](ConversionRequest& r) {
         r.holes.emplace();
         r.holes->shapes = true;
         r.holes->drill_order = true;
         r.holes->columns = {Column::kTool, Column::kX, Column::kY, Column::kDiameter};
       }},
      // A preview is told of the rows in order, whatever the threads.
      {"the window's circles with a preview",
       [&dir](ConversionRequest& r) { r.preview = dir.File("d.svg"); }},
      {"--world with a preview",
       [&dir](ConversionRequest& r) {
         r.scan = CircleScan::kWorld;
         r.preview = dir.File("d.svg");
       }},
      {"a hole list with a preview",
       [&dir](ConversionRequest& r) {
         r.scan = CircleScan::kWorld;
         r.holes.emplace();
         r.holes->shapes = true;
         r.holes->layers = LayerPatterns("holes");
         r.preview = dir.File("d.svg");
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
        EXPECT_EQ(split.svg, one.svg) << what;
        EXPECT_EQ(split.error, one.error) << what;
        EXPECT_EQ(split.result.circles, one.result.circles) << what;
        EXPECT_TRUE(split.result.omitted == one.result.omitted) << what;
      }
    }
  }
}

// Every part is read through the descriptor of the whole: a thread takes no descriptor of its
// own, so a process with few descriptors left converts on several threads as on one. What is
// counted is the descriptors read through, not those open, which the main thread's loading of a
// text converter may briefly raise while the parts are read.
std::mutex descriptors_read_lock;
std::set<int> descriptors_read;
ssize_t PreadNotingTheDescriptor(int fd, void* bytes, std::size_t count, off_t at) {
  {
    std::lock_guard lock(descriptors_read_lock);
    descriptors_read.insert(fd);
  }
  return ::pread(fd, bytes, count, at);
}
std::size_t DescriptorsReadBy(const std::function<bool()>& convert) {
  descriptors_read.clear();
  EXPECT_TRUE(convert());
  return descriptors_read.size();
}

TEST(SplitScan, ReadsEveryPartThroughOneDescriptor) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("d.dxf"), ManyCircles(3000, "\r\n"));
  testing::WriteFile(dir.File("p.dxf"), PlacedDrawing(60));
  const SystemCalls saved = System();
  System().pread = PreadNotingTheDescriptor;
  EXPECT_EQ(DescriptorsReadBy([&] {
              return Convert(dir.File("d.dxf"), 4096, 4096, SIZE_MAX, {}, 4).error.empty();
            }),
            1u);
  ConversionRequest request;
  request.source = dir.File("p.dxf");
  request.destination = dir.File("p.csv");
  request.scan = CircleScan::kWorld;
  EXPECT_EQ(DescriptorsReadBy([&] { return ConvertSplit(request, 4, 512).error.empty(); }), 1u);
  System() = saved;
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

// The plain conversion counts the circles in blocks from the references its own reading meets,
// reading again only what stands before the entities: the count of a reading of every entity,
// on one thread or several, also where the references name more blocks than are kept by name.
TEST(SplitScan, CountsTheCirclesInBlocksFromItsOwnReading) {
  testing::TempDir dir;
  std::string many_names;
  for (std::size_t i = 0; i <= ReferenceCopies::kMostNames; ++i) {
    many_names += Dxf({{"  0", "INSERT"}, {"  2", "N" + std::to_string(i)}});
  }
  const struct {
    const char* name;
    std::string bytes;
  } drawings[] = {
      {"placed", PlacedDrawing(60)},
      {"references to more names than are kept", PlacedDrawing(2, many_names)},
  };
  for (const auto& drawing : drawings) {
    testing::WriteFile(dir.File("d.dxf"), drawing.bytes);
    DxfTextReader reader;
    reader.Open(dir.File("d.dxf"));
    const std::uint64_t every_entity_read = CountCirclesInBlocks(reader);
    ASSERT_GT(every_entity_read, 0u) << drawing.name;
    ConversionRequest request;
    request.source = dir.File("d.dxf");
    request.destination = dir.File("d.csv");
    request.counts_block_circles = true;
    for (const auto& [threads, part] :
         {std::pair{1u, Split::kDefaultPartBytes}, {2u, 200}, {3u, 4096}}) {
      EXPECT_EQ(ConvertSplit(request, threads, part).result.omitted[HoleFate::kInBlocks],
                every_entity_read)
          << drawing.name << ", " << threads << " threads, part " << part;
    }
  }
}

}  // namespace
}  // namespace velunor
