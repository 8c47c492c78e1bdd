/*
 * Opens files through DxfTextReader and checks the system error code that comes out for a missing
 * file, a directory, a write lock and absent read permission, and that two readers can have one
 * file open together.
 */
#include "platform/source_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "reader/dxf_text_reader.h"
#include "test_support.h"

namespace velunor {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Gives 0 when the file opens, else the code of the std::system_error, whose text must also name
// the path. Other exceptions pass through to the test.
int OpenError(const std::string& path) {
  try {
    DxfTextReader reader;
    reader.Open(path);
  } catch (const std::system_error& error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    return error.code().value();
  }
  return 0;
}

TEST(OpenSourceFile, RefusesWhatCannotBeRead) {
  TempDir dir;
  EXPECT_EQ(OpenError(dir.File("missing.dxf")), ENOENT);
  std::filesystem::create_directory(dir.path() / "plan.dxf");
  // Linux lets a directory be opened read-only, so a successful open() alone does not rule this
  // case out.
  EXPECT_EQ(OpenError(dir.File("plan.dxf")), EISDIR);
}

TEST(OpenSourceFile, RefusesAFileWriteLockedByAnotherProgram) {
  TempDir dir;
  WriteFile(dir.File("locked.dxf"), "  0\r\nEOF\r\n");
  {
    testing::WriteLockHolder other(dir.File("locked.dxf"));
    const int error = OpenError(dir.File("locked.dxf"));
    // POSIX lets a refused lock report either code.
    EXPECT_TRUE(error == EAGAIN || error == EACCES) << error;
  }
  EXPECT_EQ(OpenError(dir.File("locked.dxf")), 0) << "readable again once the lock is gone";
}

TEST(OpenSourceFile, SharesTheFileWithOtherReaders) {
  TempDir dir;
  WriteFile(dir.File("shared.dxf"), "  0\r\nEOF\r\n");
  DxfTextReader first;
  first.Open(dir.File("shared.dxf"));
  // The first reader is still open here, so its own hold on the file must not exclude a second
  // one.
  EXPECT_EQ(OpenError(dir.File("shared.dxf")), 0);
}

TEST(OpenSourceFile, RefusesAFileWithoutReadPermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file, whatever its permission bits";
  TempDir dir;
  WriteFile(dir.File("secret.dxf"), "  0\r\nEOF\r\n");
  ::chmod(dir.File("secret.dxf").c_str(), 0200);
  // Mode 0200 leaves the owner write permission only.
  EXPECT_EQ(OpenError(dir.File("secret.dxf")), EACCES);
}

}  // namespace
}  // namespace velunor
