// A drawing read ahead on a second thread converts exactly as one read on one thread: the same
// bytes, the same failure at the same place, across every boundary of chunks and buffers.

#include "conversion/read_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

#include "drawing/world_circles.h"
#include "dxf_builder.h"
#include "platform/system_calls.h"
#include "scan/circle_extraction.h"
#include "test_support.h"

namespace velunor {
namespace {

using testing::Dxf;

struct Outcome {
  std::string csv;    // what reached the sink, also before a failure
  std::string error;  // what() of the failure, empty when none
};

// Converts `path` by `scan`, read with a reader of `buffer_size`, ahead in chunks of `chunk_size`
// (0: on one thread). `meanwhile` runs after the opening, before anything is read.
Outcome Convert(const std::string& path, bool world, std::size_t buffer_size,
                std::size_t chunk_size, const std::function<void()>& meanwhile = {}) {
  DxfTextReader reader(buffer_size);
  reader.Open(path);
  if (meanwhile) meanwhile();
  testing::StringSink sink;
  Outcome outcome;
  try {
    std::optional<ReadAhead> ahead;
    if (chunk_size != 0) ahead.emplace(reader, chunk_size);
    if (world) {
      WriteWorldCirclesAsCsv(reader, sink, '.');
    } else {
      WriteCirclesAsCsv(reader, sink, '.');
    }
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
                {" 30", "0"},
                {" 40", "3"}},
               line_end);
  }
  return dxf + Dxf({{"  0", "ENDSEC"}, {"  0", "EOF"}}, line_end);
}

constexpr std::size_t kBufferSizes[] = {7, 64, DxfTextReader::kDefaultBufferSize};
constexpr std::size_t kChunkSizes[] = {1, 5, 64, 4096};

TEST(ReadAhead, ConvertsAsOneThreadDoes) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"CR LF", ManyCircles(300, "\r\n")},
      {"LF", ManyCircles(300, "\n")},
      {"CR", ManyCircles(300, "\r")},
      {"Ctrl-Z in the middle", ManyCircles(100, "\r\n") + "\x1A" + ManyCircles(5, "\r\n")},
      {"a line longer than 1 MiB",
       ManyCircles(50, "\n") + Dxf({{"999", std::string((1 << 20) + 5, 'x')}}, "\n")},
      {"empty", ""},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    testing::WriteFile(dir.File("d.dxf"), c.bytes);
    for (const bool world : {false, true}) {
      const Outcome one_thread = Convert(dir.File("d.dxf"), world, 64, 0);
      for (const std::size_t buffer : kBufferSizes) {
        for (const std::size_t chunk : kChunkSizes) {
          const Outcome ahead = Convert(dir.File("d.dxf"), world, buffer, chunk);
          EXPECT_EQ(ahead.csv, one_thread.csv)
              << c.name << ", buffer " << buffer << ", chunk " << chunk;
          EXPECT_EQ(ahead.error, one_thread.error)
              << c.name << ", buffer " << buffer << ", chunk " << chunk;
        }
      }
    }
  }
}

// A disk that cannot read past this offset: reads stop short of it, and a read from it fails.
constexpr off_t kBadOffset = 30011;
ssize_t ReadUpToABadPlace(int fd, void* bytes, std::size_t count) {
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at >= kBadOffset) {
    errno = EIO;
    return -1;
  }
  return ::read(fd, bytes, std::min(count, static_cast<std::size_t>(kBadOffset - at)));
}

// A read error, a file cut short and a file written to while it is read fail where they fail on
// one thread, with what was written before them.
TEST(ReadAhead, FailsAsOneThreadDoes) {
  testing::TempDir dir;
  const std::string drawing = ManyCircles(2000, "\r\n");
  const struct {
    const char* name;
    std::function<void()> meanwhile;
    const char* error;
  } cases[] = {
      {"read error", [] { System().read = ReadUpToABadPlace; }, "Input/output error"},
      {"cut short", [&] { ::truncate(dir.File("d.dxf").c_str(), 5000); }, "shorter"},
      {"written to",  // without its EOF marker, so that the end of the file is read
       [&] {
         testing::WriteFile(dir.File("d.dxf"),
                            drawing.substr(0, drawing.size() - 10) + "999\r\nlonger\r\n");
       },
       "changed"},
  };
  for (const auto& c : cases) {
    for (const std::size_t chunk : {std::size_t{1000}, std::size_t{65536}}) {
      const SystemCalls saved = System();
      testing::WriteFile(dir.File("d.dxf"), drawing);
      const Outcome one_thread = Convert(dir.File("d.dxf"), false, 4096, 0, c.meanwhile);
      System() = saved;
      testing::WriteFile(dir.File("d.dxf"), drawing);
      const Outcome ahead = Convert(dir.File("d.dxf"), false, 4096, chunk, c.meanwhile);
      System() = saved;
      EXPECT_NE(one_thread.error.find(c.error), std::string::npos)
          << c.name << ": " << one_thread.error;
      EXPECT_EQ(ahead.error, one_thread.error) << c.name << ", chunk " << chunk;
      EXPECT_EQ(ahead.csv, one_thread.csv) << c.name << ", chunk " << chunk;
      EXPECT_GT(ahead.csv.size(), 1000u) << c.name << ": circles before the failure";
    }
  }
}

}  // namespace
}  // namespace velunor
