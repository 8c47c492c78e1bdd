// velunor-convert and the files: sources, destinations, links, streams, kills and failures.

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

TEST(VelunorConvert, WritesTheSameBytesAsTheWindowsConversion) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), ReadFile(VELUNOR_EXAMPLES_DIR "/sample.dxf"));
  {
    testing::ScopedNumericLocale german("de_DE.UTF-8");
    ASSERT_TRUE(ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("window")));
  }
  const Outcome run = RunConverter(dir, {"-q", "-o", "-", "plan.dxf"}, "de_DE.UTF-8");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(
      run.err,
      "velunor-convert: plan.dxf: 1 circle in a block not written: give --world to place it\n");
  EXPECT_EQ(run.out, ReadFile(dir.File("window.csv")));
  EXPECT_NE(run.out.find("\"0,75\""), std::string::npos) << "the locale's separator, quoted";
}

TEST(VelunorConvert, TakesOptionsForDestinationAndSeparator) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), kDrawing);
  EXPECT_EQ(RunConverter(dir, {"--decimal-separator=,", "-oout.txt", "plan.dxf"}).status, 0);
  EXPECT_EQ(ReadFile(dir.File("out.txt")),
            "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n\"2,5\",-1,0,3\r\n");
  const Outcome run = RunConverter(dir, {"--dec=;", "--outp=-", "--", "plan.dxf"});
  EXPECT_EQ(run.out, "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n2;5,-1,0,3\r\n");
  EXPECT_EQ(run.err, "plan.dxf -> -: 1 circle\n");
  // The spellings GNU tools accept: a value as the next argument, and clustered short options.
  EXPECT_EQ(RunConverter(dir, {"--decimal-separator", ",", "-qo", "clustered.csv", "plan.dxf"}).err,
            "");
  EXPECT_EQ(ReadFile(dir.File("clustered.csv")), ReadFile(dir.File("out.txt")));
}

TEST(VelunorConvert, ReadsStandardInputGivenAsDash) {
  TempDir dir;
  WriteFile(dir.File(".stdin"), kDrawing);
  const Outcome to_output = RunConverter(dir, {"-"});
  EXPECT_EQ(to_output.status, 0);
  EXPECT_EQ(to_output.out, kCsv);
  EXPECT_EQ(to_output.err, "- -> -: 1 circle\n");
  EXPECT_EQ(RunConverter(dir, {"-q", "-o", "plan.csv", "-"}).status, 0);
  EXPECT_EQ(ReadFile(dir.File("plan.csv")), kCsv);
}

// Sources and destinations that are not regular files: refused at once, nothing read from them
// or written over them, and the reason said.
TEST(VelunorConvert, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), kDrawing);
  ASSERT_EQ(::mkfifo(dir.File("fifo.dxf").c_str(), 0644), 0);
  const std::string kHint = ": not a regular file; use -o - for standard output\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const Case cases[] = {
      {{"fifo.dxf"}, "velunor-convert: fifo.dxf: not a regular file\n"},
      {{"/dev/zero"}, "velunor-convert: /dev/zero: not a regular file\n"},
      {{"-o", "/dev/stdout", "plan.dxf"}, "velunor-convert: /dev/stdout" + kHint},
      {{"-o", "/dev/null", "plan.dxf"}, "velunor-convert: /dev/null" + kHint},
      {{"-o", "fifo.dxf", "plan.dxf"}, "velunor-convert: fifo.dxf" + kHint},
  };
  for (const auto& c : cases) {
    const Outcome run = RunConverter(dir, c.arguments);
    EXPECT_EQ(run.status, 1) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "") << "standard output, a file here, is left alone";
  }
  EXPECT_EQ(dir.Listing(), "fifo.dxf plan.dxf");
}

// Standard output appended to a file, or a pipe: /dev/stdout never replaces what it leads to.
TEST(VelunorConvert, NeverRenamesOverStandardOutput) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), kDrawing);
  WriteFile(dir.File("log.csv"), "earlier lines\n");
  const std::string command =
      "cd '" + dir.path().string() + "' && " + VELUNOR_CONVERT_PATH + " -q -o /dev/stdout plan.dxf";
  EXPECT_NE(std::system((command + " >> log.csv 2>/dev/null").c_str()), 0);
  EXPECT_EQ(ReadFile(dir.File("log.csv")), "earlier lines\n");
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char text[256] = {};
  const std::size_t got = std::fread(text, 1, sizeof text - 1, pipe);
  EXPECT_NE(::pclose(pipe), 0);
  EXPECT_EQ(std::string(text, got),
            "velunor-convert: /dev/stdout: not a regular file; use -o - for standard output\n");
  EXPECT_EQ(dir.Listing(), "log.csv plan.dxf");
}

TEST(VelunorConvert, WritesDestinationNamesOfEveryValidLength) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), kDrawing);
  // 83 kanji of three bytes and ".csv": 253 bytes, near the 255 a name may have.
  std::string name;
  for (int i = 0; i < 83; ++i) name += "円";
  const Outcome run = RunConverter(dir, {"-q", "-o", name + ".csv", "plan.dxf"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir.File(name + ".csv")), kCsv);
}

// Killed while it writes, the converter leaves no file behind: the CSV has no name until the
// very end. The drawing comes through a pipe that is kept open, so the converter is still at
// work, having written part of the CSV, when the signal comes.
TEST(VelunorConvert, LeavesNoFileWhenKilled) {
  std::string drawing = testing::Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}});
  for (int i = 0; i < 20'000; ++i) drawing += testing::Circle(std::to_string(i), "2.5", "0", "1");
  for (int signal_number : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
    TempDir dir;
    WriteFile(dir.File("plan.csv"), "old\r\n");
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(input[0], 0);
      ::close(input[1]);
      if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
      ::execl(VELUNOR_CONVERT_PATH, VELUNOR_CONVERT_PATH, "-q", "-o", "plan.csv", "-", nullptr);
      ::_exit(127);
    }
    ::close(input[0]);
    ASSERT_EQ(::write(input[1], drawing.data(), drawing.size()),
              static_cast<ssize_t>(drawing.size()));
    ASSERT_TRUE(testing::WaitUntilWritten(child)) << "the converter has begun writing";
    ::kill(child, signal_number);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(input[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_EQ(dir.Listing(), "plan.csv") << signal_number;
    EXPECT_EQ(ReadFile(dir.File("plan.csv")), "old\r\n") << signal_number;
  }
}

TEST(VelunorConvert, ReportsEachFailureAndGoesOn) {
  TempDir dir;
  WriteFile(dir.File("good.dxf"), kDrawing);
  WriteFile(dir.File("plan.csv"), kDrawing);
  const Outcome run = RunConverter(dir, {"missing.dxf", "good.dxf", "plan.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "velunor-convert: missing.dxf: No such file or directory\n"
            "good.dxf -> good.csv: 1 circle\n"
            "velunor-convert: plan.csv: the source itself: the CSV would replace its own source\n");
  EXPECT_EQ(ReadFile(dir.File("plan.csv")), kDrawing) << "a source is never written over";
  EXPECT_EQ(dir.Listing(), "good.csv good.dxf plan.csv");
}

// Where the C library cannot load the conversion of the drawing's charset, text is never written
// half converted: the hole list fails with the reason, and the destination stays as it was.
TEST(VelunorConvert, FailsWhereTheDrawingsTextCannotBeConverted) {
  TempDir dir;
  WriteFile(dir.File("gconv-modules"),
            "module CP932// INTERNAL MISSING-CP932 1\nmodule INTERNAL CP932// MISSING-CP932 1\n");
  WriteFile(dir.File("plan.dxf"),
            testing::Entities(testing::Dxf(
                {{"  0", "CIRCLE"}, {"  8", "\x8A\x8C"}, {" 10", "1"}, {" 40", "2"}})));
  WriteFile(dir.File("plan.csv"), "old\r\n");
  ::setenv("GCONV_PATH", dir.path().c_str(), 1);
  const Outcome run = RunConverter(dir, {"--columns=x,layer", "--encoding=utf-8", "plan.dxf"});
  ::unsetenv("GCONV_PATH");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "velunor-convert: plan.dxf: the C library cannot convert text from CP932 to UTF-8: "
            "iconv has no such conversion, or cannot load it\n");
  EXPECT_EQ(ReadFile(dir.File("plan.csv")), "old\r\n");
}

// Each message names the file it is about, the destination as well as the source, and a name
// with control characters reaches the terminal quoted, as GNU ls shows it.
TEST(VelunorConvert, NamesTheFileThatAnErrorIsAbout) {
  TempDir dir;
  WriteFile(dir.File("s.dxf"), kDrawing);
  ASSERT_EQ(::mkfifo(dir.File("fifo.csv").c_str(), 0644), 0);
  const std::string long_name = std::string(300, 'n') + ".csv";
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const Case cases[] = {
      {{"-o", "missing/out.csv", "s.dxf"},
       "velunor-convert: missing/out.csv: No such file or directory\n"},
      {{"-o", long_name, "s.dxf"}, "velunor-convert: " + long_name + ": File name too long\n"},
      {{"-o", "fifo.csv", "s.dxf"},
       "velunor-convert: fifo.csv: not a regular file; use -o - for standard output\n"},
      {{"-o", "s.dxf/out.csv", "s.dxf"}, "velunor-convert: s.dxf/out.csv: Not a directory\n"},
      {{"-o", "s.dxf", "s.dxf"},
       "velunor-convert: s.dxf: the source itself: the CSV would replace its own source\n"},
      {{"plan\x1b]0;owned\x07.dxf"},
       "velunor-convert: 'plan'$'\\033'']0;owned'$'\\a''.dxf': No such file or directory\n"},
      {{"-o", "new\nline.csv", "s.dxf"}, "s.dxf -> 'new'$'\\n''line.csv': 1 circle\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = RunConverter(dir, c.arguments);
    EXPECT_EQ(run.err, c.err);
  }
  if (::geteuid() != 0) {  // root may write into any folder
    std::filesystem::create_directory(dir.path() / "locked");
    ::chmod(dir.File("locked").c_str(), 0555);
    EXPECT_EQ(RunConverter(dir, {"-o", "locked/out.csv", "s.dxf"}).err,
              "velunor-convert: locked/out.csv: Permission denied\n");
  }
}

// One call never writes over what it has written itself: the second drawing whose CSV would go
// to the same file fails, and the first result stays.
TEST(VelunorConvert, NeverWritesOneDestinationTwice) {
  TempDir dir;
  WriteFile(dir.File("a.dxf"), kDrawing);
  WriteFile(dir.File("a.DXF"), testing::Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}}));
  std::filesystem::create_symlink("a.csv", dir.path() / "link.csv");
  const Outcome run = RunConverter(dir, {"a.dxf", "a.DXF", "-"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "a.dxf -> a.csv: 1 circle\n"
            "velunor-convert: a.csv: already written by this command; not replaced with the CSV of "
            "a.DXF\n"
            "- -> -: 0 circles\n"
            "velunor-convert: -: no ENTITIES section: is this a DXF drawing?\n");
  EXPECT_EQ(ReadFile(dir.File("a.csv")), kCsv);
  EXPECT_EQ(RunConverter(dir, {"-q", "-o", "link.csv", "a.DXF"}).status, 0)
      << "a new call may write it again";
}

// What is not a drawing we can read: a binary DXF and a UTF-16 text fail with their reason; a
// text without an ENTITIES section converts to the header alone, with a warning.
TEST(VelunorConvert, SaysWhenASourceIsNoDrawingItCanRead) {
  TempDir dir;
  WriteFile(dir.File("binary.dxf"),
            std::string("AutoCAD Binary DXF\r\n\x1A\0\0\0SECTION\0\x02\0ENTITIES\0", 43));
  WriteFile(dir.File("utf16.dxf"), std::string("\xFF\xFE \0 \0"
                                               "0\0\r\0\n\0",
                                               12));
  WriteFile(dir.File("passwd.dxf"), "root:x:0:0:root:/root:/bin/bash\n");
  const Outcome run = RunConverter(dir, {"binary.dxf", "utf16.dxf", "passwd.dxf"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "velunor-convert: binary.dxf: a binary DXF file: save it as ASCII DXF\n"
            "velunor-convert: utf16.dxf: a UTF-16 text: save it as ASCII DXF\n"
            "passwd.dxf -> passwd.csv: 0 circles\n"
            "velunor-convert: passwd.dxf: no ENTITIES section: is this a DXF drawing?\n");
  EXPECT_EQ(ReadFile(dir.File("passwd.csv")), kCsv.substr(0, kCsv.find("\r\n") + 2));
  EXPECT_EQ(dir.Listing(), "binary.dxf passwd.csv passwd.dxf utf16.dxf");
  const Outcome quiet = RunConverter(dir, {"-q", "--world", "passwd.dxf"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
}

// A FIFO source is refused before it is opened: a program waiting to write into it stays
// waiting, and nothing it would write is swallowed.
TEST(VelunorConvert, NeverOpensAFifoSource) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo.dxf").c_str(), 0644), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    const int fd = ::open(dir.File("fifo.dxf").c_str(), O_WRONLY);  // waits for a reader
    ::_exit(fd >= 0 ? 3 : 4);
  }
  ASSERT_TRUE(testing::WaitUntilBlockedInOpen(writer));
  EXPECT_EQ(RunConverter(dir, {"fifo.dxf"}).err, "velunor-convert: fifo.dxf: not a regular file\n");
  // A writer released by an opening would go on to its end; one never released waits still.
  EXPECT_TRUE(testing::WaitUntilBlockedInOpen(writer)) << "the writer was released";
  int status = 0;
  EXPECT_EQ(::waitpid(writer, &status, WNOHANG), 0) << "the writer was released";
  ::kill(writer, SIGKILL);
  ::waitpid(writer, &status, 0);
}

// In a sticky, world-writable folder such as /tmp, a link that another user planted is not
// followed, at the end of the path or on the way: the kernel would not follow it either. A link of
// the user's own is.
TEST(VelunorConvert, RefusesALinkThatAnotherUserPlantedInASharedFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as two other users";
  constexpr uid_t kAttacker = 40001;
  constexpr uid_t kUser = 40002;
  const std::string refused = ": a link in a shared folder that someone else owns\n";
  const struct {
    const char* link;
    uid_t owner;
    const char* target;       // in the user's home
    const char* destination;  // given with -o
    const char* error;        // empty: converted, through the link
  } cases[] = {
      {"shared/r.csv", kAttacker, "app.conf", "shared/r.csv", "shared/r.csv"},
      {"shared/own.csv", kUser, "app.conf", "shared/own.csv", ""},
      {"shared/dirlink", kAttacker, "", "shared/dirlink/app.conf", "shared/dirlink/app.conf"},
      {"shared/dirlink", kAttacker, "", "shared/./dirlink/../dirlink/app.conf",
       "shared/./dirlink/../dirlink/app.conf"},
      {"shared/owndir", kUser, "", "shared/owndir/app.conf", ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    std::filesystem::create_directory(dir.path() / "shared");
    ::chmod(dir.File("shared").c_str(), 01777);
    std::filesystem::create_directory(dir.path() / "home");
    WriteFile(dir.File("home/app.conf"), "the user's settings\n");
    WriteFile(dir.File("home/plan.dxf"), kDrawing);
    for (const char* file : {"home", "home/app.conf", "home/plan.dxf"}) {
      ASSERT_EQ(::chown(dir.File(file).c_str(), kUser, kUser), 0);
    }
    std::filesystem::create_symlink(dir.path() / "home" / c.target, dir.path() / c.link);
    ASSERT_EQ(::lchown(dir.File(c.link).c_str(), c.owner, c.owner), 0);
    const Outcome run =
        RunConverter(dir, {"-q", "-o", c.destination, "home/plan.dxf"}, "C", 0, kUser);
    if (*c.error != '\0') {
      EXPECT_EQ(run.status, 1) << c.destination;
      EXPECT_EQ(run.err, std::string("velunor-convert: ") + c.error + refused);
      EXPECT_EQ(ReadFile(dir.File("home/app.conf")), "the user's settings\n") << c.destination;
    } else {
      EXPECT_EQ(run.status, 0) << c.destination << ": " << run.err;
      EXPECT_EQ(ReadFile(dir.File("home/app.conf")), kCsv) << c.destination;
    }
  }
}

// A CSV the user may write, in a folder where the user may make no new file: written in place once
// the conversion has succeeded (the same file, no file beside it); a failed conversion leaves it.
TEST(VelunorConvert, WritesInPlaceWhereTheFolderTakesNoNewFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as a user in a folder of root's";
  constexpr uid_t kUser = 40002;
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  std::filesystem::create_directory(dir.path() / "locked");
  ::chmod(dir.File("locked").c_str(), 0755);  // root's: the user makes nothing in it
  WriteFile(dir.File("locked/plan.csv"), "the old CSV\n");
  WriteFile(dir.File("plan.dxf"), kDrawing);
  WriteFile(dir.File("binary.dxf"), std::string("AutoCAD Binary DXF\r\n\x1A\0", 22));
  ASSERT_EQ(::chown(dir.File("locked/plan.csv").c_str(), kUser, kUser), 0);
  struct stat before {};
  ASSERT_EQ(::stat(dir.File("locked/plan.csv").c_str(), &before), 0);

  const Outcome failed =
      RunConverter(dir, {"-q", "-o", "locked/plan.csv", "binary.dxf"}, "C", 0, kUser);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(ReadFile(dir.File("locked/plan.csv")), "the old CSV\n");

  const Outcome run = RunConverter(dir, {"-q", "-o", "locked/plan.csv", "plan.dxf"}, "C", 0, kUser);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(dir.File("locked/plan.csv")), kCsv);
  struct stat after {};
  ASSERT_EQ(::stat(dir.File("locked/plan.csv").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written over";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "locked"),
                          std::filesystem::directory_iterator()),
            1);
}

// Another user's CSV in a sticky folder such as /tmp, which that user lets us write: no new file
// may take its name there, so it is written in place, and stays that user's.
TEST(VelunorConvert, WritesInPlaceAnotherUsersFileInAStickyFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as two users";
  constexpr uid_t kOwner = 40004, kUser = 40005;
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  std::filesystem::create_directory(dir.path() / "shared");
  ::chmod(dir.File("shared").c_str(), 01777);
  WriteFile(dir.File("shared/plan.csv"), "the old CSV\n");
  ASSERT_EQ(::chown(dir.File("shared/plan.csv").c_str(), kOwner, kOwner), 0);
  ::chmod(dir.File("shared/plan.csv").c_str(), 0666);
  WriteFile(dir.File("plan.dxf"), kDrawing);
  const Outcome run = RunConverter(dir, {"-q", "-o", "shared/plan.csv", "plan.dxf"}, "C", 0, kUser);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir.File("shared/plan.csv")), kCsv);
  struct stat after {};
  ASSERT_EQ(::stat(dir.File("shared/plan.csv").c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, kOwner);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "shared"),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(VelunorConvert, WritesEachCsvBesideItsSource) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "my.dir");
  for (const char* source : {"plan.dxf", "site.plan.DXF", "my.dir/plan", "日本語.dxf"}) {
    WriteFile(dir.File(source), kDrawing);
  }
  const Outcome run = RunConverter(dir, {"plan.dxf", "site.plan.DXF", "my.dir/plan", "日本語.dxf"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "plan.dxf -> plan.csv: 1 circle\nsite.plan.DXF -> site.plan.csv: 1 circle\n"
            "my.dir/plan -> my.dir/plan.csv: 1 circle\n日本語.dxf -> 日本語.csv: 1 circle\n");
  for (const char* csv : {"plan.csv", "site.plan.csv", "my.dir/plan.csv", "日本語.csv"}) {
    EXPECT_EQ(ReadFile(dir.File(csv)), kCsv) << csv;
  }
}

}  // namespace
}  // namespace velunor
