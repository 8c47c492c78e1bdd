/*
 * Makes conversions fail, get interrupted or be killed at chosen points, and checks that the
 * destination keeps its bytes and that no temporary file or descriptor stays behind. The tests
 * replace entries of the table that System() returns with functions that fail, raise a signal or
 * first act as another program. These functions capture nothing, so what they need is set in
 * globals before the conversion starts. ScopedSystemCalls puts the table back after a case; a
 * forked child needs none, as its changes end with it.
 */
#include "conversion/convert_dxf_to_csv.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <utility>

#include "conversion_support.h"
#include "dxf_builder.h"
#include "platform/replacing_file.h"
#include "platform/system_calls.h"
#include "test_support.h"

namespace velunor {
namespace {

namespace fs = std::filesystem;
using testing::Circle;
using testing::Drawing;
using testing::Dxf;
using testing::g_reads_before_failure;
using testing::g_writes_before_failure;
using testing::kHeader;
using testing::kOld;
using testing::ReadFile;
using testing::ReadThatFails;
using testing::ScopedSystemCalls;
using testing::TempDir;
using testing::WriteFile;
using testing::WriteThatFails;

// What another program does to the destination while the conversion writes: run at the first
// write, which then goes ahead.
std::function<void()> g_meanwhile;
ssize_t WriteAfterAnotherProgram(int fd, const void* bytes, std::size_t count) {
  // The exchange empties g_meanwhile before the action runs, so it happens once and later writes
  // pass straight through.
  if (g_meanwhile) std::exchange(g_meanwhile, nullptr)();
  return ::write(fd, bytes, count);
}
// Keeps the other program's lock beyond the action that takes it, so that it is still held when
// the conversion comes to replace the destination. The test releases it after each case.
std::unique_ptr<testing::WriteLockHolder> g_other_lock;

// Answers like a file system without unnamed temporary files, which sends the conversion to its
// named temporary file.
int OpenUnnamedUnsupported(const char*, int, mode_t) {
  errno = EOPNOTSUPP;
  return -1;
}

int g_signal_to_raise = 0;

int SyncThatFails(int) {
  errno = EIO;
  return -1;
}
// Fails without touching either path, so the finished temporary file is still there and has to be
// cleaned up.
int RenameThatFails(const char*, const char*) {
  errno = EXDEV;
  return -1;
}

// One way for a conversion to fail. The base that prepare returns has no ".csv", and prepare may
// also replace system calls, so it has to run after those have been saved.
struct FailureCase {
  const char* name;
  // Prepares the folder (which holds plan.dxf with circles and out.csv with kOld) and returns
  // the source and the destination base to convert.
  std::function<std::pair<std::string, std::string>(const TempDir&)> prepare;
  std::string listing_after;  // the folder afterwards: nothing added, nothing lost
};

const FailureCase kFailureCases[] = {
    {"missing source",
     [](const TempDir& d) {
       return std::pair{d.File("missing.dxf"), d.File("out")};
     },
     "out.csv plan.dxf"},
    {"folder as source",
     [](const TempDir& d) {
       fs::create_directory(d.path() / "folder.dxf");
       return std::pair{d.File("folder.dxf"), d.File("out")};
     },
     "folder.dxf out.csv plan.dxf"},
    {"missing destination folder",
     [](const TempDir& d) {
       return std::pair{d.File("plan.dxf"), d.File("nowhere/out")};
     },
     "out.csv plan.dxf"},
    {"read-only destination",
     [](const TempDir& d) {
       ::chmod(d.File("out.csv").c_str(), 0444);
       // A rename needs write permission on the folder, not on the file it replaces, so it would
       // not stop at mode 0444 by itself.
       return std::pair{d.File("plan.dxf"), d.File("out")};
     },
     "out.csv plan.dxf"},
    {"folder as destination",
     [](const TempDir& d) {
       // With ".csv" appended, the base "sub" names this folder.
       fs::create_directory(d.path() / "sub.csv");
       return std::pair{d.File("plan.dxf"), d.File("sub")};
     },
     "out.csv plan.dxf sub.csv"},
    {"read error in the middle of the source",
     [](const TempDir& d) {
       WriteFile(d.File("plan.dxf"), Drawing(20000));
       // The first read goes through and the second fails with EIO; the large drawing gives the
       // reader more to fetch than a small one would.
       g_reads_before_failure = 1;
       System().read = ReadThatFails;
       return std::pair{d.File("plan.dxf"), d.File("out")};
     },
     "out.csv plan.dxf"},
    {"write error in the middle of the output",
     [](const TempDir& d) {
       WriteFile(d.File("plan.dxf"), Drawing(20000));
       // One write succeeds and the next reports a full disk, so the failure meets a temporary
       // file that already holds part of the output.
       g_writes_before_failure = 1;
       System().write = WriteThatFails;
       return std::pair{d.File("plan.dxf"), d.File("out")};
     },
     "out.csv plan.dxf"},
    {"write error at the final flush",
     [](const TempDir& d) {
       // The very first write fails. The drawing is still the small one of three circles, whose
       // few rows are written out only at the end.
       g_writes_before_failure = 0;
       System().write = WriteThatFails;
       return std::pair{d.File("plan.dxf"), d.File("out")};
     },
     "out.csv plan.dxf"},
    {"sync error",
     [](const TempDir& d) {
       System().fsync = SyncThatFails;
       return std::pair{d.File("plan.dxf"), d.File("out")};
     },
     "out.csv plan.dxf"},
    {"rename error",
     [](const TempDir& d) {
       System().rename = RenameThatFails;
       return std::pair{d.File("plan.dxf"), d.File("out")};
     },
     "out.csv plan.dxf"},
    {"rename error of a named temporary file",
     [](const TempDir& d) {
       // With a named file the folder really holds a temporary entry when the rename fails, and
       // the listing shows whether it was removed.
       System().open_unnamed = OpenUnnamedUnsupported;
       System().rename = RenameThatFails;
       return std::pair{d.File("plan.dxf"), d.File("out")};
     },
     "out.csv plan.dxf"},
    {"destination write-locked by another program after the start",
     [](const TempDir& d) {
       // The path is copied into the action, which runs only after prepare has returned. The lock
       // comes with the first write, when a check at the start has already passed, so the
       // destination must be looked at again before it is replaced.
       g_meanwhile = [path = d.File("out.csv")] {
         g_other_lock = std::make_unique<testing::WriteLockHolder>(path);
       };
       System().write = WriteAfterAnotherProgram;
       return std::pair{d.File("plan.dxf"), d.File("out")};
     },
     "out.csv plan.dxf"},
    {"destination made read-only after the start",
     [](const TempDir& d) {
       g_meanwhile = [path = d.File("out.csv")] { ::chmod(path.c_str(), 0444); };
       System().write = WriteAfterAnotherProgram;
       return std::pair{d.File("plan.dxf"), d.File("out")};
     },
     "out.csv plan.dxf"},
    {"destination replaced by another program after the start",
     [](const TempDir& d) {
       // The new file holds the same bytes as the old one, so content alone does not tell them
       // apart; it is a different file under the same name.
       g_meanwhile = [&d] {
         WriteFile(d.File("other.tmp"), kOld);
         fs::rename(d.File("other.tmp"), d.File("out.csv"));
       };
       System().write = WriteAfterAnotherProgram;
       return std::pair{d.File("plan.dxf"), d.File("out")};
     },
     "out.csv plan.dxf"},
    {"destination changed in place by another program after the start",
     [](const TempDir& d) {
       g_meanwhile = [&d] {
         // Same file, same bytes and same length: a comparison of size or content sees no change,
         // but the times are set to now.
         WriteFile(d.File("out.csv"), kOld);
         ::utimensat(AT_FDCWD, d.File("out.csv").c_str(), nullptr, 0);
       };
       System().write = WriteAfterAnotherProgram;
       return std::pair{d.File("plan.dxf"), d.File("out")};
     },
     "out.csv plan.dxf"},
    {"destination created by another program after the start",
     [](const TempDir& d) {
       // There is no destination when the conversion starts. The one that appears at the first
       // write belongs to the other program and must survive.
       fs::remove(d.File("out.csv"));
       g_meanwhile = [&d] { WriteFile(d.File("out.csv"), kOld); };
       System().write = WriteAfterAnotherProgram;
       return std::pair{d.File("plan.dxf"), d.File("out")};
     },
     "out.csv plan.dxf"},
    {"binary DXF source",
     [](const TempDir& d) {
       // The explicit length of 22 (18 letters and blanks, CR, LF, 0x1A and NUL) keeps the final
       // NUL, at which the string would otherwise stop. A readable drawing follows, so the opening
       // bytes alone have to cause the refusal.
       WriteFile(d.File("plan.dxf"), std::string("AutoCAD Binary DXF\r\n\x1A\0", 22) + Drawing(3));
       return std::pair{d.File("plan.dxf"), d.File("out")};
     },
     "out.csv plan.dxf"},
    {"UTF-16 source",
     [](const TempDir& d) {
       // Only the byte order mark is UTF-16 here; the rest is plain text with circles in it.
       WriteFile(d.File("plan.dxf"), "\xFE\xFF" + Drawing(3));
       return std::pair{d.File("plan.dxf"), d.File("out")};
     },
     "out.csv plan.dxf"},
    {"destination that is the source under another name",
     [](const TempDir& d) {
       // A hard link gives one file two names, so comparing the paths would not reveal that source
       // and destination are the same.
       fs::create_hard_link(d.File("out.csv"), d.File("out.dxf"));
       return std::pair{d.File("out.dxf"), d.File("out")};
     },
     "out.csv out.dxf plan.dxf"},
};

TEST(ConvertDxfToCsv, FailureLeavesEveryFileAsItWas) {
  for (const auto& c : kFailureCases) {
    TempDir dir;
    WriteFile(dir.File("plan.dxf"), Drawing(3));
    WriteFile(dir.File("out.csv"), kOld);
    // Must come before prepare, so that it saves the real calls. It puts them back at the end of
    // each pass, before the next case writes its files.
    ScopedSystemCalls restore;
    const auto [source, base] = c.prepare(dir);
    EXPECT_FALSE(ConvertDxfToCsv(source, base)) << c.name;
    EXPECT_EQ(ReadFile(dir.File("out.csv")), kOld) << c.name;
    EXPECT_EQ(dir.Listing(), c.listing_after) << c.name << ": no temporary file is left";
    g_other_lock.reset();
  }
}

// What another program does to the source while it is read: run after the first read.
std::function<void()> g_while_read;
ssize_t ReadThenAnotherProgram(int fd, void* bytes, std::size_t count) {
  // The read comes first, so the conversion holds bytes of the old drawing while the file already
  // differs.
  const ssize_t got = ::read(fd, bytes, count);
  if (g_while_read) std::exchange(g_while_read, nullptr)();
  return got;
}

// A source changed while it is read fails the conversion, also where every scan stops at the
// drawing's EOF before the reading reaches the file's end.
TEST(ConvertDxfToCsv, RefusesASourceChangedWhileItIsRead) {
  // The three requests scan the drawing in different ways, and each has to notice the change by
  // itself.
  ConversionRequest flat, world, hole_list;
  world.scan = CircleScan::kWorld;
  hole_list.holes.emplace().shapes = true;
  const struct {
    const char* name;
    const ConversionRequest& request;
  } scans[] = {{"flat", flat}, {"world", world}, {"hole list", hole_list}};
  const struct {
    const char* name;
    std::function<void(const std::string&)> change;
  } changes[] = {
      {"touched",
       [](const std::string& path) {
         // Leaves the access time alone and moves only the modification time, to a fixed second
         // far from that of a file just written. The content stays the same, so the time is the
         // only sign.
         const struct timespec later[2] = {{0, UTIME_OMIT}, {2'000'000'000, 0}};
         ::utimensat(AT_FDCWD, path.c_str(), later, 0);
       }},
      {"appended to",
       [](const std::string& path) { WriteFile(path, Drawing(3) + "999\r\nx\r\n"); }},
  };
  for (const auto& scan : scans) {
    for (const auto& change : changes) {
      TempDir dir;
      WriteFile(dir.File("plan.dxf"), Drawing(3));
      WriteFile(dir.File("out.csv"), kOld);
      ScopedSystemCalls restore;
      System().read = ReadThenAnotherProgram;
      g_while_read = [&] { change.change(dir.File("plan.dxf")); };
      // The hook is installed before Open, so the change follows the first read whether Open or
      // the conversion makes it.
      DxfTextReader reader;
      reader.Open(dir.File("plan.dxf"));
      EXPECT_THROW(ConvertDxfFile(reader, dir.File("out.csv"), scan.request), SourceChanged)
          << scan.name << ", " << change.name;
      EXPECT_EQ(ReadFile(dir.File("out.csv")), kOld) << scan.name << ", " << change.name;
    }
  }
}

// Without unnamed files a named temporary file stands in. It is gone after a success, and after a
// signal that ends the process in the middle of the writing.
TEST(ConvertDxfToCsv, NamedTemporaryFileLeavesNothingBehind) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), Drawing(20000));
  WriteFile(dir.File("out.csv"), kOld);
  ScopedSystemCalls restore;
  System().open_unnamed = OpenUnnamedUnsupported;
  EXPECT_TRUE(ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("out")));
  EXPECT_EQ(dir.Listing(), "out.csv plan.dxf");
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    // The signal has to end a process of its own; the parent survives to look at the folder
    // afterwards.
    const pid_t child = ::fork();
    if (child == 0) {
      g_signal_to_raise = signal_number;
      // Raises the signal at the first write, when the named temporary file exists. A child that
      // outlives it leaves with a normal exit, which the parent counts as a failure.
      System().write = [](int fd, const void* bytes, std::size_t count) -> ssize_t {
        ::raise(g_signal_to_raise);
        return ::write(fd, bytes, count);
      };
      // A destination that did not exist before, so that even an incomplete killed.csv would show
      // in the listing.
      ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("killed"));
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The process must die of the very signal it was sent: the clean-up may run first but must not
    // turn the death into an exit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_EQ(dir.Listing(), "out.csv plan.dxf") << signal_number;
  }
}

// An unnamed file gets its name right before the rename; a signal in between removes it too.
TEST(ConvertDxfToCsv, SignalBetweenNamingAndRenameLeavesNothingBehind) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), Drawing(3));
  WriteFile(dir.File("out.csv"), kOld);
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    const pid_t child = ::fork();
    if (child == 0) {
      g_signal_to_raise = signal_number;
      // At this call the file already has its temporary name but not yet its final one. The raise
      // comes before the real rename, so out.csv must still hold the old content.
      System().rename = [](const char* from, const char* to) {
        ::raise(g_signal_to_raise);
        return ::rename(from, to);
      };
      ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("out"));
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_EQ(dir.Listing(), "out.csv plan.dxf") << signal_number;
    EXPECT_EQ(ReadFile(dir.File("out.csv")), kOld) << signal_number;
  }
}

int g_unlink_failures = 0;
int g_unlink_error = 0;
// Fails the first g_unlink_failures calls with g_unlink_error, then removes files for real.
int UnlinkThatFails(const char* path) {
  if (g_unlink_failures-- > 0) {
    errno = g_unlink_error;
    return -1;
  }
  return ::unlink(path);
}

// A temporary file that cannot be removed after a failure is reported with the first error, and
// named; an interrupted removal is tried again.
TEST(ConvertDxfToCsv, ReportsATemporaryFileThatCannotBeRemoved) {
  for (const int error : {EINTR, EIO}) {
    TempDir dir;
    WriteFile(dir.File("plan.dxf"), Drawing(3));
    ScopedSystemCalls restore;
    // Only a file with a name needs an unlink, so unnamed files are switched off. The failed sync
    // then forces the removal, whose first attempt fails too.
    System().open_unnamed = OpenUnnamedUnsupported;
    System().fsync = SyncThatFails;
    System().unlink = UnlinkThatFails;
    g_unlink_failures = 1;
    g_unlink_error = error;
    try {
      ConvertDxfFile(dir.File("plan.dxf"), dir.File("out.csv"), '.');
      ADD_FAILURE() << "a failed sync was taken for a success";
    } catch (const TemporaryFileLeft& left) {
      // Only EIO may lead here. After EINTR the removal is made again, and with one failure
      // allowed the second attempt succeeds.
      EXPECT_EQ(error, EIO);
      EXPECT_EQ(left.code().value(), EIO);
      EXPECT_TRUE(fs::exists(left.path())) << left.path();
      EXPECT_TRUE(left.path().starts_with(dir.File(".velunor-"))) << left.path();
      // code() tells why the removal failed, while cause() carries the earlier exception that made
      // the removal necessary.
      EXPECT_THROW(std::rethrow_exception(left.cause()), std::system_error)
          << "the sync's error is kept";
    } catch (const std::system_error& sync) {
      // The interrupted removal succeeded when repeated, so the sync's own error arrives alone;
      // this EIO comes from SyncThatFails, not from the unlink.
      EXPECT_EQ(error, EINTR);
      EXPECT_EQ(sync.code().value(), EIO);
      EXPECT_EQ(dir.Listing(), "plan.dxf");
    }
  }
}

// Each call that a signal may interrupt is made again: the conversion goes on as if nothing had
// happened.
int g_interruptions = 0;
// Counts down one interruption per call and reports EINTR until none is left: with 3 set, three
// calls fail and the fourth does its work.
bool Interrupted() {
  if (g_interruptions == 0) return false;
  --g_interruptions;
  errno = EINTR;
  return true;
}
ssize_t ReadInterrupted(int fd, void* bytes, std::size_t count) {
  return Interrupted() ? -1 : ::read(fd, bytes, count);
}
ssize_t WriteInterrupted(int fd, const void* bytes, std::size_t count) {
  return Interrupted() ? -1 : ::write(fd, bytes, count);
}
int SyncInterrupted(int fd) { return Interrupted() ? -1 : ::fsync(fd); }
int OpenUnnamedInterrupted(const char* folder, int flags, mode_t mode) {
  return Interrupted() ? -1 : ::open(folder, flags, mode);
}

TEST(ConvertDxfToCsv, GoesOnAfterAnInterruptedCall) {
  const struct {
    const char* call;
    std::function<void()> interrupt;
  } cases[] = {
      {"read", [] { System().read = ReadInterrupted; }},
      {"write", [] { System().write = WriteInterrupted; }},
      {"fsync", [] { System().fsync = SyncInterrupted; }},
      {"open", [] { System().open_unnamed = OpenUnnamedInterrupted; }},
  };
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), Drawing(3));
  // The CSV of an undisturbed run, against which each interrupted one is compared.
  ASSERT_TRUE(ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("plain")));
  for (const auto& c : cases) {
    ScopedSystemCalls restore;
    c.interrupt();
    g_interruptions = 3;
    EXPECT_TRUE(ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("out"))) << c.call;
    // Shows that the replaced call was really used and repeated. If it were bypassed, the count
    // would stay at 3 and the equal CSVs would prove nothing.
    EXPECT_EQ(g_interruptions, 0) << c.call << " was called";
    EXPECT_EQ(ReadFile(dir.File("out.csv")), ReadFile(dir.File("plain.csv"))) << c.call;
  }
}

// Listing the folder opens a descriptor that is counted too. It is in both counts, so it cancels
// out in the comparison.
int OpenDescriptors() {
  return static_cast<int>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Many conversions in one process, good and failing mixed, leave no descriptor open and no
// temporary file behind. A folder in memory keeps the syncs cheap.
TEST(ConvertDxfToCsv, LeavesNothingBehindOverManyConversions) {
  TempDir dir(fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::path());
  WriteFile(dir.File("good.dxf"), Drawing(5));
  WriteFile(dir.File("read-only.csv"), kOld);
  ::chmod(dir.File("read-only.csv").c_str(), 0444);
  ScopedSystemCalls restore;
  const int descriptors_before = OpenDescriptors();
  // Each of the five kinds runs 2000 times, so even a kind that leaks one descriptor per run shows
  // clearly in the final count.
  for (int i = 0; i < 10'000; ++i) {
    switch (i % 5) {
      case 0: EXPECT_TRUE(ConvertDxfToCsv(dir.File("good.dxf"), dir.File("out"))); break;
      case 1: EXPECT_FALSE(ConvertDxfToCsv(dir.File("missing.dxf"), dir.File("out"))); break;
      case 2: EXPECT_FALSE(ConvertDxfToCsv(dir.File("good.dxf"), dir.File("read-only"))); break;
      case 3:
        // The failing write is in place for this run only; left there, it would also fail the good
        // conversion two rounds later.
        System().write = WriteThatFails;
        g_writes_before_failure = 0;
        EXPECT_FALSE(ConvertDxfToCsv(dir.File("good.dxf"), dir.File("out")));
        System().write = ::write;
        break;
      default: EXPECT_FALSE(ConvertDxfToCsv(dir.File("good.dxf"), dir.File("nowhere/out"))); break;
    }
  }
  EXPECT_EQ(OpenDescriptors(), descriptors_before);
  // out.csv comes from the good runs; the failing kinds must add nothing, under a temporary name
  // or any other.
  EXPECT_EQ(dir.Listing(), "good.dxf out.csv read-only.csv");
}

}  // namespace
}  // namespace velunor
