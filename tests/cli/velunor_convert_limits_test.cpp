// velunor-convert placing circles, on many sources, many threads and hostile drawings: the same
// bytes, in bounded memory.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "conversion/convert_dxf_to_csv.h"
#include "dxf_builder.h"
#include "run_converter.h"
#include "test_support.h"

namespace velunor {
namespace {

// With jobs, conversions run side by side, and what reaches the terminal is exactly what one after
// the other gives: the messages in SOURCE order (a large drawing first finishes last), failures
// among them, the exit status, and one destination written once only.
TEST(VelunorConvert, ConvertsSeveralAtATimeAsIfOneAfterTheOther) {
  TempDir dir;
  std::string large = testing::Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}});
  for (int i = 0; i < 40000; ++i) large += testing::Circle("1", "2", "3", "4");
  WriteFile(dir.File("large.dxf"), large + testing::Dxf({{"  0", "EOF"}}));
  for (const char* name : {"a.dxf", "a.DXF", "b.dxf", "c.dxf", "d.dxf"}) {
    WriteFile(dir.File(name), kDrawing);
  }
  WriteFile(dir.File("binary.dxf"), std::string("AutoCAD Binary DXF\r\n\x1A\0", 22));
  const std::vector<std::string> sources = {"large.dxf", "a.dxf",      "missing.dxf", "a.DXF",
                                            "b.dxf",     "binary.dxf", "c.dxf",       "d.dxf"};
  std::vector<std::string> one_by_one{"--jobs=1"}, four_at_a_time{"--jobs=4"};
  one_by_one.insert(one_by_one.end(), sources.begin(), sources.end());
  four_at_a_time.insert(four_at_a_time.end(), sources.begin(), sources.end());
  const Outcome sequential = RunConverter(dir, one_by_one);
  for (const char* csv : {"large.csv", "a.csv", "b.csv", "c.csv", "d.csv"}) {
    std::filesystem::remove(dir.File(csv));
  }
  const Outcome parallel = RunConverter(dir, four_at_a_time);
  EXPECT_EQ(parallel.status, 1);
  EXPECT_EQ(parallel.status, sequential.status);
  EXPECT_EQ(parallel.err, sequential.err);
  EXPECT_NE(parallel.err.find("large.dxf -> large.csv: 40000 circles\na.dxf -> a.csv"),
            std::string::npos)
      << parallel.err;
  EXPECT_NE(parallel.err.find("velunor-convert: a.csv: already written by this command"),
            std::string::npos)
      << parallel.err;
}

// A drawing large enough for two cores gives the bytes that one core gives (--jobs=1).
TEST(VelunorConvert, ConvertsALargeDrawingOnTwoCoresAsOnOne) {
  TempDir dir;
  std::string large = testing::Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}});
  for (int i = 0; large.size() < (5u << 20); ++i) {
    large += testing::Circle(std::to_string(i) + ".5", "-2e-3", "0", std::to_string(i % 7));
  }
  WriteFile(dir.File("large.dxf"), large);
  const Outcome one = RunConverter(dir, {"-q", "--jobs=1", "-o", "one.csv", "large.dxf"});
  const Outcome two = RunConverter(dir, {"-q", "--jobs=2", "-o", "two.csv", "large.dxf"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(ReadFile(dir.File("two.csv")), ReadFile(dir.File("one.csv")));
  EXPECT_GT(ReadFile(dir.File("one.csv")).size(), 1000000u);
}

// Where no more processes can be started for conversions, the conversions left run one after the
// other in the command's own, with the same reports. The user may have two processes: the command
// and one conversion (or, at the end, what a sanitizer starts).
TEST(VelunorConvert, ConvertsOneAfterTheOtherWhereNoProcessCanStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as a user limited to two processes";
  constexpr uid_t kUser = 40010;  // of this test alone: its processes are counted for the limit
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  for (const char* name : {"a.dxf", "b.dxf", "c.dxf"}) WriteFile(dir.File(name), kDrawing);
  const Outcome run =
      RunConverter(dir, {"--jobs=3", "a.dxf", "missing.dxf", "b.dxf", "c.dxf"}, "C", 0, kUser, 2);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "a.dxf -> a.csv: 1 circle\n"
            "velunor-convert: missing.dxf: No such file or directory\n"
            "b.dxf -> b.csv: 1 circle\nc.dxf -> c.csv: 1 circle\n");
  EXPECT_EQ(ReadFile(dir.File("c.csv")), kCsv);
}

// Where no thread can start beside the command's own, a drawing split between threads and a
// hole list written on two are made on one thread, with the same bytes.
TEST(VelunorConvert, ConvertsOnOneThreadWhereNoOtherCanStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as a user limited to one process";
  constexpr uid_t kUser = 40011;  // of this test alone: its processes are counted for the limit
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  WriteFile(dir.File("large.dxf"), LargeDrawingOfReferences());
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--world"},
        std::vector<std::string>{"--world", "--columns=x,y,layer"}}) {
    std::vector<std::string> one = options, limited = options;
    for (const char* more : {"-q", "--jobs=1", "-o", "one.csv", "large.dxf"}) one.push_back(more);
    for (const char* more : {"-q", "--jobs=4", "-o", "limited.csv", "large.dxf"}) {
      limited.push_back(more);
    }
    EXPECT_EQ(RunConverter(dir, one).status, 0);
    // LeakSanitizer's check at the end needs a thread of its own.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const Outcome run = RunConverter(dir, limited, "C", 0, kUser, 1);
    ::unsetenv("ASAN_OPTIONS");
    EXPECT_EQ(run.status, 0) << options.back() << ": " << run.err;
    EXPECT_EQ(ReadFile(dir.File("limited.csv")), ReadFile(dir.File("one.csv"))) << options.back();
  }
}

// However many threads are asked for, one drawing takes bounded memory: at most 16 threads read
// it, and the parts that wait for their turn keep 8 MiB of lines together.
TEST(VelunorConvert, SplitsADrawingInMemoryBoundedWhateverTheThreads) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's own memory hides the converter's";
#endif
  TempDir dir;
  WriteFile(dir.File("large.dxf"), LargeDrawingOfReferences());
  const Outcome one =
      RunConverter(dir, {"-q", "--world", "--jobs=1", "-o", "one.csv", "large.dxf"});
  const Outcome many =
      RunConverter(dir, {"-q", "--world", "--jobs=1024", "-o", "many.csv", "large.dxf"});
  ASSERT_EQ(many.status, 0) << many.err;
  EXPECT_EQ(ReadFile(dir.File("many.csv")), ReadFile(dir.File("one.csv")));
  EXPECT_LE(many.peak_kib, one.peak_kib + (16 << 10));
}

// Blocks nested 1,000 deep under a reference on a layer of 1 MiB: each level keeps only its own
// text, so the layer and the handle path pass down in memory that grows with the depth (the
// process may not have more than 160 MiB), not with its square.
TEST(VelunorConvert, PassesTextDownDeepNestingInLittleMemory) {
  constexpr int kDepth = 1000;
  std::string blocks = testing::Block(
      "B0",
      testing::Dxf({{"  0", "CIRCLE"}, {"  5", "C"}, {"  8", "0"}, {" 10", "1"}, {" 40", "1"}}));
  std::string handles = "T";
  for (int i = 1; i <= kDepth; ++i) {
    const std::string inner = "B" + std::to_string(i - 1);
    blocks += testing::Block(
        ("B" + std::to_string(i)).c_str(),
        testing::Dxf(
            {{"  0", "INSERT"}, {"  5", "H" + std::to_string(i)}, {"  8", "0"}, {"  2", inner}}));
    handles += "/H" + std::to_string(kDepth + 1 - i);
  }
  const std::string layer((1 << 20) - 1, 'L');
  TempDir dir;
  WriteFile(dir.File("deep.dxf"),
            testing::Blocks(blocks) +
                testing::Entities(testing::Dxf({{"  0", "INSERT"},
                                                {"  5", "T"},
                                                {"  8", layer},
                                                {"  2", "B" + std::to_string(kDepth)}})));
  const Outcome run = RunConverter(
      dir, {"-q", "--world", "--layers=*", "--columns=x,layer,handle", "-o", "-", "deep.dxf"}, "C",
      kSmallMemory);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "\"X\",\"\x89\xE6\x91\x77\",\"\x83\x6E\x83\x93\x83\x68\x83\x8B\"\r\n1,\"" +
                         layer + "\",\"" + handles + "/C\"\r\n");
}

// A reference on a layer and with a handle of 1 MiB each, placing 400 circles: each hole's line
// holds both, yet a hole list written on two threads, one that holds its holes, and a preview keep
// each text once (the process may not have more than 160 MiB; the CSV, of 800 MB, goes nowhere).
TEST(VelunorConvert, HoldsLongNamesOnceWhateverTheHolesThatShareThem) {
  if (kSmallMemory == 0) GTEST_SKIP() << "no limit of memory under AddressSanitizer";
  const std::string name((1 << 20) - 1, 'N');
  TempDir dir;
  WriteFile(dir.File("long.dxf"),
            testing::Blocks(testing::Block("B", testing::Circle("0", "0", "", "1"))) +
                testing::Entities(testing::Dxf({{"  0", "INSERT"},
                                                {"  5", name},
                                                {"  8", name},
                                                {"  2", "B"},
                                                {" 70", "20"},
                                                {" 71", "20"},
                                                {" 44", "3"},
                                                {" 45", "3"}})));
  for (const char* options : {"--columns=x,layer", "--columns=x,handle --order=drill",
                              "--columns=x,layer --preview=long.svg"}) {
    const std::string command = "cd '" + dir.path().string() + "' && ulimit -v " +
                                std::to_string(kSmallMemory >> 10) + " && " + VELUNOR_CONVERT_PATH +
                                " -q --world " + options +
                                " -o - long.dxf | wc -c";  // all of it, or less where it failed
    FILE* run = ::popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    char bytes[64] = {};
    const std::size_t got = std::fread(bytes, 1, sizeof bytes - 1, run);
    ::pclose(run);
    EXPECT_GT(std::stoull(std::string(bytes, got)), 400ull << 20) << options;
  }
}

// One polyline of two million vertices, drawn for a preview, and a LAYER table of a million layers
// that are off: each read in little memory (the process may not have more than 160 MiB), the
// outline cut short where one entity holds more than it keeps.
TEST(VelunorConvert, PreviewsHugeEntitiesAndTablesInLittleMemory) {
  if (kSmallMemory == 0) GTEST_SKIP() << "no limit of memory under AddressSanitizer";
  TempDir dir;
  std::string polyline = "  0\nLWPOLYLINE\n 90\n2000000\n";
  for (int i = 0; i < 2'000'000; ++i) {
    polyline += " 10\n" + std::to_string(i) + ".5\n 20\n" + std::to_string(i % 100) + "\n";
  }
  WriteFile(dir.File("polyline.dxf"),
            testing::Entities(polyline + testing::Circle("1", "1", "", "1")));
  std::string table = "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n";
  for (int i = 0; i < 1'000'000; ++i) {
    table += "  0\nLAYER\n  2\nA LAYER OF THE TABLE, NUMBER " + std::to_string(i) + "\n 62\n-7\n";
  }
  table += "  0\nENDTAB\n  0\nENDSEC\n";
  WriteFile(dir.File("layers.dxf"),
            table + testing::Entities(testing::Dxf({{"  0", "CIRCLE"},
                                                    {"  8", "a layer of the table, number 7"},
                                                    {" 10", "1"},
                                                    {" 40", "1"}})));
  const Outcome preview =
      RunConverter(dir, {"-q", "--preview=p.svg", "polyline.dxf"}, "C", kSmallMemory);
  EXPECT_EQ(preview.status, 0) << preview.err;
  EXPECT_NE(ReadFile(dir.File("p.svg")).find("the outline is cut short"), std::string::npos);
  const Outcome layers = RunConverter(
      dir, {"-q", "--world", "--visible-only", "--columns=x,layer", "-o", "-", "layers.dxf"}, "C",
      kSmallMemory);
  EXPECT_EQ(layers.status, 0) << layers.err;
  EXPECT_EQ(layers.out, "\"X\",\"\x89\xE6\x91\x77\"\r\n");
}

// A line without end, from a file or from standard input, fails at 1 MiB: memory stays small
// (the process may not have more than 160 MiB), and the destination stays as it was.
TEST(VelunorConvert, FailsOnALineLongerThan1MiB) {
  TempDir dir;
  WriteFile(dir.File("one-line.dxf"), "  0\r\n" + std::string(200 << 20, '7'));
  WriteFile(dir.File("one-line.csv"), "old\r\n");
  const Outcome run = RunConverter(dir, {"one-line.dxf"}, "C", kSmallMemory);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "velunor-convert: one-line.dxf: line 2 is longer than 1 MiB\n");
  EXPECT_EQ(ReadFile(dir.File("one-line.csv")), "old\r\n");
  EXPECT_EQ(dir.Listing(), "one-line.csv one-line.dxf");
  const std::string command = "cd '" + dir.path().string() + "' && " + VELUNOR_CONVERT_PATH +
                              " -o - - </dev/zero 2>&1 >/dev/null; exit 0";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char text[256] = {};
  const std::size_t got = std::fread(text, 1, sizeof text - 1, pipe);
  ::pclose(pipe);
  EXPECT_EQ(std::string(text, got),
            "velunor-convert: standard input: line 1 is longer than 1 MiB\n");
}

// --world writes the circles of block references too, and says what it left out.
TEST(VelunorConvert, WritesEveryCircleInWorldCoordinates) {
  TempDir dir;
  const Outcome sample =
      RunConverter(dir, {"--world", "-o", "-", VELUNOR_EXAMPLES_DIR "/sample.dxf"});
  EXPECT_EQ(sample.status, 0);
  const std::string flat =
      RunConverter(dir, {"-q", "-o", "-", VELUNOR_EXAMPLES_DIR "/sample.dxf"}).out;
  EXPECT_EQ(sample.out, flat + "0,-52,0,4.5\r\n")
      << "the bolt block at the place the sample inserts it";

  const std::string blocks =
      testing::Dxf({{"  0", "SECTION"}, {"  2", "BLOCKS"}, {"  0", "BLOCK"}, {"  2", "B"}}) +
      testing::Circle("0", "0", "0", "1") + testing::Dxf({{"  0", "ENDBLK"}, {"  0", "ENDSEC"}});
  const auto insert = [](const char* block, const char* x_scale) {
    return testing::Dxf({{"  0", "INSERT"}, {"  2", block}, {" 41", x_scale}});
  };
  WriteFile(dir.File("plan.dxf"), blocks + testing::Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}}) +
                                      insert("B", "2") + insert("B", "3") + insert("GONE", "1") +
                                      testing::Dxf({{"  0", "EOF"}}));
  const Outcome run = RunConverter(dir, {"--world", "plan.dxf"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "plan.dxf -> plan.csv: 0 circles\n"
            "velunor-convert: plan.dxf: 2 circles left out: scaled unequally into ellipses\n"
            "velunor-convert: plan.dxf: 1 block reference left out: block not defined\n");
  EXPECT_EQ(RunConverter(dir, {"-q", "--world", "plan.dxf"}).err, "");

  WriteFile(dir.File("bomb.dxf"), blocks + testing::Dxf({{"  0", "SECTION"},
                                                         {"  2", "ENTITIES"},
                                                         {"  0", "INSERT"},
                                                         {"  2", "B"},
                                                         {" 70", "100000"},
                                                         {" 71", "100000"},
                                                         {" 44", "1"},
                                                         {" 45", "1"}}));
  WriteFile(dir.File("bomb.csv"), "old\r\n");
  const Outcome bomb = RunConverter(dir, {"--world", "bomb.dxf"});
  EXPECT_EQ(bomb.status, 1);
  EXPECT_EQ(bomb.err,
            "velunor-convert: bomb.dxf: the drawing places more than 100000000 block copies\n");
  EXPECT_EQ(ReadFile(dir.File("bomb.csv")), "old\r\n");
}

}  // namespace
}  // namespace velunor
