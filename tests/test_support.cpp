/*
 * Helpers that give tests a controlled environment: temporary folders, whole-file reads and
 * writes, a competing file lock, a changed numeric locale, and waits on the state of another
 * process. The classes make their change in the constructor and undo it in the destructor, so the
 * scope of the object bounds the effect. The waits share one polling loop that reads /proc.
 */
#include "test_support.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/decimal_separator.h"

namespace velunor::testing {

TempDir::TempDir(const std::filesystem::path& parent) {
  const auto folder = parent.empty() ? std::filesystem::temp_directory_path() : parent;
  std::string pattern = (folder / "velunor-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable string, and `pattern` holds
  // the real name only afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Listing() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no particular order; sorting makes the listing comparable with a
  // fixed string such as "a.csv b.dxf".
  std::sort(names.begin(), names.end());
  std::string listing;
  for (const auto& name : names) listing += (listing.empty() ? "" : " ") + name;
  return listing;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

WriteLockHolder::WriteLockHolder(const std::string& path)
    : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
  // Zeroed fields matter: l_len 0 means up to the end of the file, and l_pid must be 0 for this
  // kind of lock.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // An open file description lock also conflicts with other descriptions in the same process,
  // which a plain F_SETLK lock would not. The call does not wait if the file is already locked.
  if (fd_ < 0 || ::fcntl(fd_, F_OFD_SETLK, &lock) != 0) {
    throw std::runtime_error("cannot write-lock " + path);
  }
}

WriteLockHolder::~WriteLockHolder() { ::close(fd_); }

ScopedNumericLocale::ScopedNumericLocale(const char* locale) {
  // Copied before setenv, which may invalidate the pointer. An unset variable leaves `old_` empty,
  // so the destructor can tell it from one set to "".
  if (const char* old = ::getenv("LC_ALL")) old_ = old;
  ::setenv("LC_ALL", locale, 1);
  ReloadDecimalSeparator();
}

ScopedNumericLocale::~ScopedNumericLocale() {
  if (old_) {
    ::setenv("LC_ALL", old_->c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
  // Must follow the change of the variable, or the separator of the temporary locale would stay in
  // effect.
  ReloadDecimalSeparator();
}

namespace {

// Looks at `holds()` every millisecond, up to ten seconds: whether it came to hold.
bool WaitUntil(const std::function<bool()>& holds) {
  for (int waited_ms = 0; waited_ms < 10'000; ++waited_ms) {
    if (holds()) return true;
    const struct timespec one_ms {
      0, 1'000'000
    };
    ::nanosleep(&one_ms, nullptr);
  }
  return false;
}

}  // namespace

bool WaitUntilWritten(int pid) {
  const std::string io_path = "/proc/" + std::to_string(pid) + "/io";
  return WaitUntil([&] {
    // Opened anew on each look to get current counters.
    std::ifstream io(io_path);
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
      if (key == "wchar:" && value > 0) return true;
    }
    return false;
  });
}

bool WaitUntilBlockedInOpen(int pid) {
  const std::string syscall_path = "/proc/" + std::to_string(pid) + "/syscall";
  return WaitUntil([&] {
    std::ifstream syscall(syscall_path);
    long number = -1;
    // The first field is the system call number. For a running process it is a word instead, so
    // the extraction fails and the wait goes on.
    return syscall >> number && (number == SYS_open || number == SYS_openat);
  });
}

}  // namespace velunor::testing
