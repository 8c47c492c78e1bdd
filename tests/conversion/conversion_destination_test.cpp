// Where the CSV goes: a locked file refused untouched, the destination replaced on success, through
// a symbolic link, never over the source, in place where the folder takes no new file; and the
// real drawings of other programs, each into a well-formed CSV.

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

#include "conversion/convert_dxf_to_csv.h"
#include "conversion_support.h"
#include "dxf_builder.h"
#include "platform/replacing_file.h"
#include "platform/system_calls.h"
#include "test_support.h"

namespace velunor {
namespace {

namespace fs = std::filesystem;
using testing::Drawing;
using testing::Dxf;
using testing::g_writes_before_failure;
using testing::kHeader;
using testing::kOld;
using testing::ReadFile;
using testing::ScopedSystemCalls;
using testing::TempDir;
using testing::WriteFile;
using testing::WriteThatFails;

// Each WriteLockHolder lives only for its own block, so the first refusal comes from the source's
// lock, the second from the destination's, and the last conversion meets neither.
TEST(ConvertDxfToCsv, LockedFilesAreRefusedUntouched) {
  TempDir dir;
  WriteFile(dir.File("plan.dxf"), Drawing(3));
  WriteFile(dir.File("out.csv"), kOld);
  {
    testing::WriteLockHolder other(dir.File("plan.dxf"));
    EXPECT_FALSE(ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("out")));
  }
  {
    testing::WriteLockHolder other(dir.File("out.csv"));
    EXPECT_FALSE(ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("out")));
  }
  // Checked before the last conversion, which does replace out.csv. The listing shows that the
  // refused runs left no temporary file either.
  EXPECT_EQ(ReadFile(dir.File("out.csv")), kOld);
  EXPECT_EQ(dir.Listing(), "out.csv plan.dxf");
  EXPECT_TRUE(ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("out")))
      << "converts once the locks are gone";
}

TEST(ConvertDxfToCsv, ReplacesTheDestinationOnSuccess) {
  TempDir dir;
  // Keeps "." as the decimal separator whatever the user's locale, since the expected row is
  // compared byte for byte.
  testing::ScopedNumericLocale c_locale("C");
  WriteFile(dir.File("plan.dxf"), Drawing(1));
  WriteFile(dir.File("out.csv"), kOld);
  ::chmod(dir.File("out.csv").c_str(), 0640);
  ASSERT_TRUE(ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("out")));
  // Drawing(1) holds one circle, with its index 0 as X, 2.5 as Y, 0 as Z and radius 1, hence the
  // single row.
  EXPECT_EQ(ReadFile(dir.File("out.csv")), kHeader + "0,2.5,0,1\r\n");
  EXPECT_EQ(fs::status(dir.File("out.csv")).permissions(), fs::perms(0640))
      << "the mode of the file replaced";
  ::chmod(dir.File("out.csv").c_str(), 06775);
  // The mode 06775 is set-user-ID (04000) and set-group-ID (02000) on top of 0775. permissions()
  // reports those upper bits too, so the comparison fails if either is carried over to the new
  // file.
  ASSERT_TRUE(ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("out")));
  EXPECT_EQ(fs::status(dir.File("out.csv")).permissions(), fs::perms(0775))
      << "permission bits only: no set-user-ID, set-group-ID or sticky bit";
  // Root replaces another user's file as that user's, so that its owner can still read it.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.File("out.csv").c_str(), 65534, 65534), 0);
    ::chmod(dir.File("out.csv").c_str(), 0640);
    ASSERT_TRUE(ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("out")));
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("out.csv").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    // The mask drops the file type from st_mode but keeps the set-ID and sticky bits, so an extra
    // one of those would show as well.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
  // The base is taken as it is: ".csv" is always appended.
  ASSERT_TRUE(ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("out.csv")));
  EXPECT_EQ(dir.Listing(), "out.csv out.csv.csv plan.dxf");
}

TEST(ConvertDxfToCsv, WritesThroughASymbolicLink) {
  TempDir dir;
  testing::ScopedNumericLocale c_locale("C");
  WriteFile(dir.File("plan.dxf"), Drawing(1));
  fs::create_directory(dir.path() / "real");
  WriteFile(dir.File("real/target.csv"), kOld);
  // A relative target counts from the folder of the link, not from the working directory. The
  // second link points to a file that does not exist yet, which the conversion has to create
  // there.
  fs::create_symlink("real/target.csv", dir.path() / "out.csv");
  fs::create_symlink("real/new.csv", dir.path() / "dangling.csv");
  ASSERT_TRUE(ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("out")));
  ASSERT_TRUE(ConvertDxfToCsv(dir.File("plan.dxf"), dir.File("dangling")));
  // A rename onto the link's own name would put a regular file in its place and leave the target
  // as it was, so both the links and their targets are checked.
  EXPECT_TRUE(fs::is_symlink(dir.path() / "out.csv"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.csv"));
  EXPECT_EQ(ReadFile(dir.File("real/target.csv")), kHeader + "0,2.5,0,1\r\n");
  EXPECT_EQ(ReadFile(dir.File("real/new.csv")), kHeader + "0,2.5,0,1\r\n");
}

TEST(ConvertDxfToCsv, RefusesToWriteOverItsSource) {
  TempDir dir;
  WriteFile(dir.File("plan.csv"), Drawing(1));
  // The base "plan" gets ".csv" appended, which names the source itself.
  EXPECT_FALSE(ConvertDxfToCsv(dir.File("plan.csv"), dir.File("plan")));
  EXPECT_EQ(ReadFile(dir.File("plan.csv")), Drawing(1));
}

// The real drawings of other programs: each converts, into a well-formed CSV.
TEST(ConvertDxfToCsv, ConvertsRealDrawings) {
  std::vector<fs::path> drawings{fs::path(VELUNOR_EXAMPLES_DIR) / "sample.dxf"};
  if (fs::is_directory(VELUNOR_CORPUS_DIR)) {
    for (const auto& entry : fs::directory_iterator(VELUNOR_CORPUS_DIR)) {
      if (entry.path().extension() == ".dxf") drawings.push_back(entry.path());
    }
  }
  // Takes an optional minus, then INF or digits with an optional fraction and an upper-case
  // exponent without a plus sign: -2.5 and 1E-05 match, while .5 and 1e5 do not.
  const std::regex number(R"(-?(INF|\d+(\.\d+)?(E-?\d+)?))");
  TempDir dir;
  for (const auto& drawing : drawings) {
    const std::string csv_path = dir.File(drawing.stem().string() + ".csv");
    // The separator is fixed to "." because a decimal comma would split a number into two fields
    // below.
    ASSERT_NO_THROW(ConvertDxfFile(drawing.string(), csv_path, '.')) << drawing;
    const std::string csv = ReadFile(csv_path);
    ASSERT_TRUE(csv.starts_with(kHeader)) << drawing;
    std::size_t at = kHeader.size();
    while (at < csv.size()) {
      const std::size_t end = csv.find("\r\n", at);
      ASSERT_NE(end, std::string::npos) << drawing << ": every line ends in CR LF";
      const std::string line = csv.substr(at, end - at);
      std::smatch fields;
      ASSERT_TRUE(std::regex_match(line, std::regex("([^,]+),([^,]+),([^,]+),([^,]+)")))
          << drawing << ": " << line;
      // Walks the fields by their commas: in "0,2.5,0,1" they are at 1, 5 and 7. For the last
      // field find gives npos, so substr takes the rest of the line and the loop ends.
      for (std::size_t from = 0, comma = 0; comma != std::string::npos; from = comma + 1) {
        comma = line.find(',', from);
        EXPECT_TRUE(std::regex_match(line.substr(from, comma - from), number))
            << drawing << ": " << line;
      }
      at = end + 2;
    }
  }
  // The sample is always in the list, so a size of 1 means that the corpus gave nothing. The skip
  // comes after the loop, when the sample has already been checked.
  if (drawings.size() == 1) {
    GTEST_SKIP() << "no real drawings in " << VELUNOR_CORPUS_DIR << ": the sample alone converted";
  }
  const fs::path twin_lf = fs::path(VELUNOR_CORPUS_DIR) / "ezdxf__colors.dxf";
  if (fs::exists(twin_lf)) {
    EXPECT_EQ(ReadFile(dir.File("ezdxf__colors.csv")), ReadFile(dir.File("ezdxf__colors_crlf.csv")))
        << "LF and CR LF line ends give the same CSV";
    // Two CSVs without a row would be equal as well, so the comparison above counts only if there
    // is something below the header.
    EXPECT_NE(ReadFile(dir.File("ezdxf__colors.csv")), kHeader);
  }
}

// Where the folder takes no new file, the CSV is made elsewhere and written over the destination
// in place at the commit; a write that fails there says the file may be incomplete, and a signal
// that would end the process waits until the file is whole.
ssize_t WriteThenSignal(int fd, const void* bytes, std::size_t count) {
  ::raise(SIGTERM);
  // Reached only if the signal is held back. Otherwise the raise ends the child before these bytes
  // are written, and the parent finds the wrong content.
  return ::write(fd, bytes, count);
}

TEST(ReplacingFile, WritesInPlaceWhereTheFolderTakesNoNewFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as a user in a folder of root's";
  constexpr uid_t kUser = 40003;
  // The folder stays root's, and mode 0755 lets others only read and enter it. So kUser can write
  // to the plan.csv it owns but can neither create a file beside it nor rename one over it.
  testing::TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const std::string csv = dir.File("plan.csv");
  const std::string text = "the new CSV, long enough to be written\n";
  enum class Fault { kNone, kWriteFails, kSignal };
  for (const Fault fault : {Fault::kNone, Fault::kWriteFails, Fault::kSignal}) {
    testing::WriteFile(csv, "the old CSV\n");
    ASSERT_EQ(::chown(csv.c_str(), kUser, kUser), 0);
    // The child gives up root for good and in one case dies of a signal, so the parent keeps its
    // rights and judges by the wait status. The replaced system calls end with the child and need
    // no restoring.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The order matters: once setuid has given up root, the process may no longer change its
      // groups.
      if (::setgroups(0, nullptr) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0) {
        ::_exit(2);
      }
      try {
        ReplacingFile file(csv, -1);
        // The text is written before any call is replaced, so the faults below hit only the writes
        // of Commit. The exit codes tell the parent which step went wrong.
        if (!file.in_place() || ::write(file.fd(), text.data(), text.size()) < 0) ::_exit(3);
        g_writes_before_failure = 0;
        if (fault == Fault::kWriteFails) System().write = WriteThatFails;
        if (fault == Fault::kSignal) System().write = WriteThenSignal;
        file.Commit();
        ::_exit(fault == Fault::kWriteFails ? 4 : 0);
      } catch (const InPlaceWriteFailed& failed) {
        const bool says_so =
            std::string(failed.what()).find("may be incomplete") != std::string::npos;
        ::_exit(fault == Fault::kWriteFails && says_so ? 0 : 5);
      } catch (...) {
        ::_exit(6);
      }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Commit must end in death by SIGTERM here, not in a normal exit: the signal is delayed, not
    // swallowed.
    if (fault == Fault::kSignal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << static_cast<int>(fault);
    }
    // After a failed write in place the content is not defined, so it is compared only where the
    // copy was completed.
    if (fault != Fault::kWriteFails) {
      EXPECT_EQ(testing::ReadFile(csv), text);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

}  // namespace
}  // namespace velunor
