#ifndef VELUNOR_TESTS_TEST_SUPPORT_H_
#define VELUNOR_TESTS_TEST_SUPPORT_H_

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "text/byte_sink.h"

namespace velunor::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  // Under `parent`, or under the system's temporary folder when it is empty.
  explicit TempDir(const std::filesystem::path& parent = {});
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(std::string_view name) const { return (path_ / name).string(); }
  // Names of the entries in the folder, sorted.
  std::string Listing() const;

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::string& path, std::string_view bytes);

// Output kept in a string.
class StringSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};
std::string ReadFile(const std::string& path);

// Output that fails, as a full disk would, once it holds `room` bytes: it takes what fits.
class FillingSink : public ByteSink {
 public:
  explicit FillingSink(std::size_t room) : room_(room) {}
  void Write(std::string_view bytes) override {
    text.append(bytes.substr(0, room_ - text.size()));
    if (text.size() == room_ && !bytes.empty()) {
      throw std::system_error(ENOSPC, std::generic_category());
    }
  }
  std::string text;

 private:
  std::size_t room_;
};

// A second open file description of `path` that holds a write lock on the whole file, as
// another program would; released on destruction.
class WriteLockHolder {
 public:
  explicit WriteLockHolder(const std::string& path);
  ~WriteLockHolder();
  WriteLockHolder(const WriteLockHolder&) = delete;
  WriteLockHolder& operator=(const WriteLockHolder&) = delete;

 private:
  int fd_;
};

// Sets LC_ALL and reads the decimal separator from it again, as the window does after a change of
// the user's settings; restores both on destruction.
class ScopedNumericLocale {
 public:
  explicit ScopedNumericLocale(const char* locale);
  ~ScopedNumericLocale();
  ScopedNumericLocale(const ScopedNumericLocale&) = delete;
  ScopedNumericLocale& operator=(const ScopedNumericLocale&) = delete;

 private:
  std::optional<std::string> old_;
};

// Waits, up to ten seconds, until the process `pid` has written at least one byte through
// write(2) (its "wchar" in /proc). False when it has not by then, or has ended.
bool WaitUntilWritten(int pid);

// Waits, up to ten seconds, until the process `pid` waits inside open(2) or openat(2). False when
// it does not by then.
bool WaitUntilBlockedInOpen(int pid);

}  // namespace velunor::testing

#endif  // VELUNOR_TESTS_TEST_SUPPORT_H_
