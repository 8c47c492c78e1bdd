// velunor-convert run as a user runs it: arguments, files, output streams and exit status.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/convert_dxf_to_csv.h"
#include "conversion/decimal_separator.h"
#include "dxf_builder.h"
#include "test_support.h"

namespace velunor {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs the converter in `folder` with LC_ALL set to `locale`, and with at most `address_space`
// bytes of memory when it is not 0.
Outcome RunConverter(const TempDir& folder, const std::vector<std::string>& arguments, const char* locale = "C",
                     rlim_t address_space = 0) {
  const std::string out_path = folder.File(".stdout"), err_path = folder.File(".stderr");
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
    ::dup2(::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    ::dup2(::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    ::setenv("LC_ALL", locale, 1);
    const struct rlimit limit {address_space, address_space};
    if (address_space != 0) ::setrlimit(RLIMIT_AS, &limit);
    std::vector<char*> argv{const_cast<char*>(VELUNOR_CONVERT_PATH)};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(VELUNOR_CONVERT_PATH, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out_path), ReadFile(err_path)};
  ::unlink(out_path.c_str());
  ::unlink(err_path.c_str());
  return run;
}

const std::string kDrawing = testing::Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}}) +
                             testing::Circle("2.5", "-1", "0", "3") + testing::Dxf({{"  0", "EOF"}});
const std::string kCsv = "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n2.5,-1,0,3\r\n";

struct UsageCase {
  std::vector<std::string> arguments;
  int status;
  const char* stream_text;  // expected in standard output for status 0, else in standard error
};

const UsageCase kUsageCases[] = {
    {{}, 2, "velunor-convert: no SOURCE given\nTry 'velunor-convert --help' for more information.\n"},
    {{"--help"}, 0, "Usage: velunor-convert [OPTION]... SOURCE...\n"},
    {{"--version"}, 0, "velunor-convert (VELUNOR) "},
    {{"--frobnicate", "a.dxf"}, 2, "velunor-convert: unrecognized option '--frobnicate'\n"},
    {{"-o", "x.csv", "a.dxf", "b.dxf"}, 2, "-o takes one SOURCE only"},
    {{"a.dxf", "-o"}, 2, "option '-o' requires an argument"},
    {{"--decimal-separator=ab", "a.dxf"}, 2, "the decimal separator must be one byte"},
    {{"--decimal-separator=", "a.dxf"}, 2, "the decimal separator must be one byte"},
};

TEST(VelunorConvert, AnswersUsageAndInformationOptions) {
  TempDir dir;
  for (const auto& c : kUsageCases) {
    const Outcome run = RunConverter(dir, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.stream_text;
    const std::string& stream = c.status == 0 ? run.out : run.err;
    EXPECT_NE(stream.find(c.stream_text), std::string::npos) << stream;
  }
  EXPECT_EQ(dir.Listing(), "") << "a usage error writes nothing";
}

TEST(VelunorConvert, WritesEachCsvBesideItsSource) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "my.dir");
  for (const char* source : {"plan.dxf", "site.plan.DXF", "my.dir/plan", "日本語.dxf"}) WriteFile(dir.File(source), kDrawing);
  const Outcome run = RunConverter(dir, {"plan.dxf", "site.plan.DXF", "my.dir/plan", "日本語.dxf"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "plan.dxf -> plan.csv: 1 circles\nsite.plan.DXF -> site.plan.csv: 1 circles\n"
            "my.dir/plan -> my.dir/plan.csv: 1 circles\n日本語.dxf -> 日本語.csv: 1 circles\n");
  for (const char* csv : {"plan.csv", "site.plan.csv", "my.dir/plan.csv", "日本語.csv"}) {
    EXPECT_EQ(ReadFile(dir.File(csv)), kCsv) << csv;
  }
}

TEST(VelunorConvert, WritesTheSameBytesAsTheWindowsConversion) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), ReadFile(VELUNOR_EXAMPLES_DIR "/sample.dxf"));
  SetDecimalSeparator(',');
  ASSERT_TRUE(ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("window")));
  SetDecimalSeparator('.');
  const Outcome run = RunConverter(dir, {"-q", "-o", "-", "plan.dxf"}, "de_DE.UTF-8");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, ReadFile(dir.File("window.csv")));
  EXPECT_NE(run.out.find("\"0,75\""), std::string::npos) << "the locale's separator, quoted";
}

TEST(VelunorConvert, TakesOptionsForDestinationAndSeparator) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), kDrawing);
  EXPECT_EQ(RunConverter(dir, {"--decimal-separator=,", "-oout.txt", "plan.dxf"}).status, 0);
  EXPECT_EQ(ReadFile(dir.File("out.txt")), "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n\"2,5\",-1,0,3\r\n");
  const Outcome run = RunConverter(dir, {"--decimal-separator=;", "--output=-", "--", "plan.dxf"});
  EXPECT_EQ(run.out, "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n2;5,-1,0,3\r\n");
  EXPECT_EQ(run.err, "plan.dxf -> -: 1 circles\n");
}

TEST(VelunorConvert, ReportsEachFailureAndGoesOn) {
  TempDir dir;
  WriteFile(dir.File("good.dxf"), kDrawing);
  WriteFile(dir.File("plan.csv"), kDrawing);
  const Outcome run = RunConverter(dir, {"missing.dxf", "good.dxf", "plan.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "velunor-convert: missing.dxf: No such file or directory\n"
            "good.dxf -> good.csv: 1 circles\n"
            "velunor-convert: plan.csv: Invalid argument\n");
  EXPECT_EQ(ReadFile(dir.File("plan.csv")), kDrawing) << "a source is never written over";
  EXPECT_EQ(dir.Listing(), "good.csv good.dxf plan.csv");
}

// A line longer than the memory the process may have: the conversion fails cleanly, and the
// destination stays as it was.
TEST(VelunorConvert, FailsCleanlyWhenMemoryRunsOut) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  TempDir dir;
  WriteFile(dir.File("one-line.dxf"), std::string(200 << 20, '7'));
  WriteFile(dir.File("one-line.csv"), "old\r\n");
  const Outcome run = RunConverter(dir, {"one-line.dxf"}, "C", rlim_t{160} << 20);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "velunor-convert: one-line.dxf: Cannot allocate memory\n");
  EXPECT_EQ(ReadFile(dir.File("one-line.csv")), "old\r\n");
  EXPECT_EQ(dir.Listing(), "one-line.csv one-line.dxf");
}

}  // namespace
}  // namespace velunor
