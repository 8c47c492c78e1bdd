// The window's scan on two cores writes what it writes on one: the same bytes, and the same
// failure after the same bytes, across every boundary of batches and buffers.

#include "conversion/two_core_scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "dxf_builder.h"
#include "platform/system_calls.h"
#include "test_support.h"

namespace velunor {
namespace {

using testing::Dxf;

// Output that fails, as a full disk would, once it holds `room` bytes.
class FillingSink : public ByteSink {
 public:
  explicit FillingSink(std::size_t room) : room_(room) {}
  void Write(std::string_view bytes) override {
    if (text.size() + bytes.size() > room_)
      throw std::system_error(ENOSPC, std::generic_category());
    text.append(bytes);
  }
  std::string text;

 private:
  std::size_t room_;
};

struct Outcome {
  std::string csv;    // what reached the sink, also before a failure
  std::string error;  // what() of the failure, empty when none
  std::uint64_t circles = 0;
};

// Converts `path` with a reader of `buffer_size`, on two cores in batches of `batch_bytes` (0: on
// one). `meanwhile` runs after the opening, before anything is read.
Outcome Convert(const std::string& path, std::size_t buffer_size, std::size_t batch_bytes,
                std::size_t room = SIZE_MAX, const std::function<void()>& meanwhile = {}) {
  DxfTextReader reader(buffer_size);
  reader.Open(path);
  if (meanwhile) meanwhile();
  FillingSink sink(room);
  Outcome outcome;
  try {
    outcome.circles = batch_bytes == 0
                          ? WriteCirclesAsCsv(reader, sink, '.').circles
                          : TwoCoreScan::Write(reader, sink, '.', kCsvHeader, batch_bytes).circles;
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
}

TEST(TwoCoreScan, WritesWhatOneCoreWrites) {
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
      {"a line longer than 1 MiB",
       ManyCircles(50, "\n") + Dxf({{"999", std::string((1 << 20) + 5, 'x')}}, "\n")},
      {"a circle cut off by the end", ManyCircles(20, "\r\n").substr(0, 700)},
      {"no ENTITIES", Dxf({{"  0", "CIRCLE"}, {" 40", "1"}})},
      {"empty", ""},
  };
  testing::TempDir dir;
  testing::WriteFile(dir.File("d.dxf"), cases[3].bytes);
  ASSERT_EQ(Convert(dir.File("d.dxf"), 64, 0).csv.substr(0, 42),
            "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n5,0,0,2\r\n0,0,0,1\r\n0.25")
      << "the case holds what it means to";
  for (const auto& c : cases) {
    testing::WriteFile(dir.File("d.dxf"), c.bytes);
    const Outcome one = Convert(dir.File("d.dxf"), 64, 0);
    for (const std::size_t buffer : {std::size_t{7}, DxfTextReader::kDefaultBufferSize}) {
      for (const std::size_t batch : {std::size_t{1}, std::size_t{50}, std::size_t{4096}}) {
        ExpectSame(Convert(dir.File("d.dxf"), buffer, batch), one,
                   std::string(c.name) + ", buffer " + std::to_string(buffer) + ", batch " +
                       std::to_string(batch));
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

// A read error, a file cut short, one written to and a full disk fail as on one core, after the
// same bytes.
TEST(TwoCoreScan, FailsAsOneCoreDoes) {
  testing::TempDir dir;
  std::string drawing = ManyCircles(2000, "\r\n");
  drawing.resize(drawing.size() - 10);  // no EOF marker: the end of the file is read
  const struct {
    const char* name;
    std::function<void()> meanwhile;
    std::size_t room;
    const char* error;
  } cases[] = {
      {"read error", [] { System().read = ReadUpToABadPlace; }, SIZE_MAX, "Input/output error"},
      {"cut short", [&] { ::truncate(dir.File("d.dxf").c_str(), 5000); }, SIZE_MAX, "shorter"},
      {"written to", [&] { testing::WriteFile(dir.File("d.dxf"), drawing + "999\r\nlonger\r\n"); },
       SIZE_MAX, "changed"},
      {"full disk", {}, 20000, "No space left on device"},
      // Before the second thread has anything to write: it is still joined.
      {"full disk at the header", {}, 10, "No space left on device"},
  };
  for (const auto& c : cases) {
    for (const std::size_t batch : {std::size_t{1000}, std::size_t{65536}}) {
      const SystemCalls saved = System();
      testing::WriteFile(dir.File("d.dxf"), drawing);
      const Outcome one = Convert(dir.File("d.dxf"), 4096, 0, c.room, c.meanwhile);
      System() = saved;
      testing::WriteFile(dir.File("d.dxf"), drawing);
      const Outcome two = Convert(dir.File("d.dxf"), 4096, batch, c.room, c.meanwhile);
      System() = saved;
      EXPECT_NE(one.error.find(c.error), std::string::npos) << c.name << ": " << one.error;
      ExpectSame(two, one, std::string(c.name) + ", batch " + std::to_string(batch));
      if (c.room > 1000) {
        EXPECT_GT(two.csv.size(), 1000u) << c.name << ": circles before the failure";
      }
    }
  }
}

}  // namespace
}  // namespace velunor
