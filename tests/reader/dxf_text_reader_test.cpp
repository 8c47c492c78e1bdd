#include "reader/dxf_text_reader.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/system_calls.h"
#include "platform/system_error.h"
#include "reader/group_code.h"
#include "test_support.h"

namespace velunor {

// Single lines, which the reader gives the scans only in pairs.
class DxfTextReaderLines {
 public:
  static std::string_view ReadLine(DxfTextReader& reader) { return reader.ReadLine(); }
};

namespace {

using testing::TempDir;
using testing::WriteFile;

// Every case runs with these buffer sizes, so that each line end, each long line and each pair
// also falls across a refill (CR in one fill, LF in the next; a line longer than the buffer).
constexpr std::size_t kBufferSizes[] = {1, 2, 3, 4, 5, 7, 8, 16, DxfTextReader::kDefaultBufferSize};

std::vector<std::string> LinesUntilEnd(const std::string& path, std::size_t buffer_size) {
  DxfTextReader reader(buffer_size);
  reader.Open(path);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.emplace_back(DxfTextReaderLines::ReadLine(reader));
  EXPECT_EQ(DxfTextReaderLines::ReadLine(reader), "") << "reading at the end gives an empty line";
  EXPECT_TRUE(reader.AtEnd());
  reader.Close();
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

const std::string kLong300(300, 'x');

const LineCase kLineCases[] = {
    {"empty file", "", {}},
    {"CR", "a\rbc\r", {"a", "bc"}},
    {"CR LF", "a\r\nbc\r\n", {"a", "bc"}},
    {"LF alone", "  0\nSECTION\n", {"  0", "SECTION"}},
    {"CR CR LF gives an empty line between", "a\r\r\nb", {"a", "", "b"}},
    {"LF CR gives an empty line between", "a\n\rb", {"a", "", "b"}},
    {"mixed line ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    {"EOF without line end", "  0\r\nEOF", {"  0", "EOF"}},
    {"EOF with CR LF", "  0\r\nEOF\r\n", {"  0", "EOF"}},
    {"EOF with CR", "  0\rEOF\r", {"  0", "EOF"}},
    {"extra empty line after EOF", "  0\r\nEOF\r\n\r\n", {"  0", "EOF", ""}},
    {"Ctrl-Z mid-file ends the text",
     "a\r\nb\x1A"
     "c\r\nd\r\n",
     {"a", "b"}},
    {"Ctrl-Z right after CR", "a\r\x1A\nb", {"a"}},
    {"Ctrl-Z first",
     "\x1A"
     "a\r\n",
     {}},
    {"NUL and other bytes are kept",
     std::string("a\0b\tc\x83\x43\r\n", 9),
     {std::string("a\0b\tc\x83\x43", 7)}},
    {"line longer than 255 bytes", kLong300 + "\r\n" + kLong300, {kLong300, kLong300}},
};

TEST(DxfTextReader, LineRules) {
  TempDir dir;
  for (const auto& c : kLineCases) {
    const std::string path = dir.File("case.dxf");
    WriteFile(path, c.bytes);
    for (std::size_t size : kBufferSizes) {
      EXPECT_EQ(LinesUntilEnd(path, size), c.lines) << c.name << ", buffer " << size;
    }
  }
}

TEST(DxfTextReader, ReadsLinesMuchLongerThanTheBuffer) {
  TempDir dir;
  const std::string huge(3 * DxfTextReader::kDefaultBufferSize + 5, 'q');
  WriteFile(dir.File("long.dxf"), " 10\r\n" + huge + "\r\n 20\r\n2\r\n");
  DxfTextReader reader;
  reader.Open(dir.File("long.dxf"));
  GroupPair pair;
  ReadGroupPair(reader, pair);
  EXPECT_EQ(pair.code, " 10");
  EXPECT_EQ(pair.value, huge);
  ReadGroupPair(reader, pair);
  EXPECT_EQ(pair.code, " 20");
  EXPECT_EQ(pair.value, "2");
  EXPECT_TRUE(reader.AtEnd());
}

// A line may be 1 MiB long, not longer: the failure names the line, counted with every kind of
// line end, whether the bytes come from a file, which can be read again, or from a pipe.
TEST(DxfTextReader, RefusesALineLongerThan1MiB) {
  TempDir dir;
  const std::string before = "a\r\nb\nc\rd\r\r\n";  // five lines, the last one empty
  const std::string longest(kLongestLine, 'q');
  WriteFile(dir.File("longest.dxf"), before + longest + "\r\n 20\r\n");
  WriteFile(dir.File("long.dxf"), before + longest + "q\n 20\r\n");
  const auto pipe_signal = ::signal(SIGPIPE, SIG_IGN);  // the reader stops before the writer ends
  for (std::size_t size : {std::size_t{7}, std::size_t{4096}, DxfTextReader::kDefaultBufferSize}) {
    EXPECT_EQ(LinesUntilEnd(dir.File("longest.dxf"), size).size(), 7u) << "buffer " << size;
    for (bool through_pipe : {false, true}) {
      DxfTextReader reader(size);
      std::thread writer;
      if (through_pipe) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        reader.Open(UniqueFd(ends[0]), "pipe");
        writer = std::thread([&, fd = ends[1]] {
          const std::string bytes = testing::ReadFile(dir.File("long.dxf"));
          for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t wrote = ::write(fd, bytes.data() + at, bytes.size() - at);
            if (wrote <= 0) break;
            at += static_cast<std::size_t>(wrote);
          }
          ::close(fd);
        });
      } else {
        reader.Open(dir.File("long.dxf"));
      }
      try {
        while (!reader.AtEnd()) DxfTextReaderLines::ReadLine(reader);
        ADD_FAILURE() << "the long line was read, buffer " << size;
      } catch (const LineTooLong& error) {
        EXPECT_EQ(error.reason().English(), "line 6 is longer than 1 MiB")
            << "buffer " << size << ", pipe " << through_pipe;
      }
      reader.Close();
      if (writer.joinable()) writer.join();
    }
  }
  ::signal(SIGPIPE, pipe_signal);
}

// The scan of a drawing looks at the current pair again after asking AtEnd, so a refill made by
// AtEnd must leave it intact.
TEST(DxfTextReader, PairStaysReadableAcrossAtEnd) {
  TempDir dir;
  WriteFile(dir.File("pairs.dxf"), "  0\r\nCIRCLE\r\n 10\r\n1.5\r\n  0\nEOF");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"  0", "CIRCLE"}, {" 10", "1.5"}, {"  0", "EOF"}};
  for (std::size_t size : kBufferSizes) {
    DxfTextReader reader(size);
    reader.Open(dir.File("pairs.dxf"));
    GroupPair pair;
    for (const auto& [code, value] : expected) {
      ReadGroupPair(reader, pair);
      reader.AtEnd();
      EXPECT_EQ(pair.code, code) << "buffer " << size;
      EXPECT_EQ(pair.value, value) << "buffer " << size;
    }
    EXPECT_TRUE(reader.AtEnd());
  }
}

TEST(DxfTextReader, PairReadAtTheEndIsEmpty) {
  TempDir dir;
  for (const std::string bytes : {"", "  0\r\n"}) {
    WriteFile(dir.File("short.dxf"), bytes);
    DxfTextReader reader;
    reader.Open(dir.File("short.dxf"));
    GroupPair pair;
    ReadGroupPair(reader, pair);
    EXPECT_EQ(pair.value, "") << "the value read is made even when the text has ended";
    EXPECT_TRUE(reader.AtEnd());
    ReadGroupPair(reader, pair);
    EXPECT_EQ(pair.code, "");
    EXPECT_EQ(pair.value, "");
  }
}

// The pass over pairs that are not code 0 works on the bits of 64 bytes at a time, with each
// kind of vector units this processor has. On random texts of pairs, most of them not code 0,
// with every kind of line end, lines of every length and an occasional Ctrl-Z, it must find
// exactly the pairs that reading pair by pair finds, at buffer sizes that put pairs, line ends
// and blocks across refills.
TEST(DxfTextReader, ReadsUntilCodeZeroAsPairByPair) {
  const std::vector<std::string> codes = {" 10", "100", "  5", "9", " 1", "  90"};
  const std::vector<std::string> lines = {"  0",
                                          "0",
                                          " 0",
                                          "   0",
                                          "  0 ",
                                          " -0",
                                          "  -5",
                                          "+0",
                                          "00",
                                          "0x",
                                          "$0",
                                          "x",
                                          "",
                                          " ",
                                          "  ",
                                          "9",
                                          "\t0",
                                          std::string("0\0", 2),
                                          std::string(70, '5')};
  const std::vector<std::string> line_ends = {"\r\n", "\n", "\r", "\r\n"};
  std::mt19937 random(15);
  const auto pick = [&random](const std::vector<std::string>& from) {
    return from[random() % from.size()];
  };
  const auto line_end = [&]() -> std::string {
    return random() % 1000 == 0 ? "\x1A" : pick(line_ends);
  };
  std::vector<VectorUnits> all_units = {VectorUnits::kSse2};
  if (WidestVectorUnits() >= VectorUnits::kAvx2) all_units.push_back(VectorUnits::kAvx2);
  if (WidestVectorUnits() >= VectorUnits::kAvx512) all_units.push_back(VectorUnits::kAvx512);
  TempDir dir;
  const std::string path = dir.File("random.dxf");
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int pair_count = static_cast<int>(random() % 150);
    for (int i = 0; i < pair_count; ++i) {
      text += (random() % 16 == 0 ? pick(lines) : pick(codes)) + line_end();
      text += pick(random() % 2 == 0 ? lines : codes) + line_end();
    }
    WriteFile(path, text);
    std::vector<std::string> expected;
    DxfTextReader pair_by_pair;
    pair_by_pair.Open(path);
    GroupPair pair;
    while (!pair_by_pair.AtEnd()) {
      ReadGroupPair(pair_by_pair, pair);
      if (IsGroupCodeZero(pair.code)) {
        expected.push_back(std::string(pair.code) + "|" + std::string(pair.value));
      }
    }
    for (VectorUnits units : all_units) {
      for (std::size_t size : {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{65},
                               std::size_t{130}, DxfTextReader::kDefaultBufferSize}) {
        DxfTextReader reader(size, units);
        reader.Open(path);
        std::vector<std::string> found;
        while (reader.ReadPairsUntilCodeZero(pair)) {
          found.push_back(std::string(pair.code) + "|" + std::string(pair.value));
        }
        ASSERT_EQ(found, expected)
            << "round " << round << ", units " << static_cast<int>(units) << ", buffer " << size;
      }
    }
  }
}

// Another program cuts the file short while it is read: the end that comes too early is an
// error, not the end of the drawing. A file that grows is read to its new end.
// Another program that cuts the file short, adds to it or writes over it in place while it is
// read: what was read may not be one version of the drawing, so the reading fails.
// A source that cannot be looked at once opened fails with its name, not as a stream of no name.
int FstatThatFails(int, struct stat*) {
  errno = EBADF;
  return -1;
}

TEST(DxfTextReader, NamesTheSourceThatCannotBeLookedAt) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("plan.dxf"), "  0\nEOF\n");
  const SystemCalls saved = System();
  System().fstat = FstatThatFails;
  DxfTextReader reader;
  try {
    reader.Open(dir.File("plan.dxf"));
    ADD_FAILURE() << "opened";
  } catch (const std::system_error& error) {
    EXPECT_NE(std::string(error.what()).find("plan.dxf"), std::string::npos) << error.what();
  }
  System() = saved;
}

TEST(DxfTextReader, FailsWhenTheFileChangesWhileItIsRead) {
  TempDir dir;
  GroupPair pair;
  const std::string pairs = "  0\r\nCIRCLE\r\n 10\r\n1.5\r\n";
  const std::string path = dir.File("d.dxf");
  for (std::size_t size : {8, 16, 4096}) {
    WriteFile(path, pairs + pairs + pairs);
    {
      DxfTextReader reader(size);
      reader.Open(path);
      ASSERT_EQ(::truncate(path.c_str(), 20), 0);
      EXPECT_THROW(while (!reader.AtEnd()) ReadGroupPair(reader, pair), SourceShrank)
          << "buffer " << size;
    }
    WriteFile(path, pairs);
    {
      DxfTextReader reader(size);
      reader.Open(path);
      std::ofstream(path, std::ios::app) << "  0\r\nEOF\r\n";
      EXPECT_THROW(while (!reader.AtEnd()) ReadGroupPair(reader, pair), SourceChanged)
          << "buffer " << size;
    }
    WriteFile(path, pairs + pairs);
    {
      DxfTextReader reader(size);
      reader.Open(path);
      ReadGroupPair(reader, pair);
      std::fstream(path, std::ios::in | std::ios::out) << "  0\r\nCIRCLE\r\n 10\r\n2.5\r\n";
      EXPECT_THROW(while (!reader.AtEnd()) ReadGroupPair(reader, pair), SourceChanged)
          << "buffer " << size;
    }
  }
}

TEST(DxfTextReader, RefusesABufferOfNoBytes) {
  EXPECT_THROW(DxfTextReader(0), std::invalid_argument);
}

}  // namespace
}  // namespace velunor
