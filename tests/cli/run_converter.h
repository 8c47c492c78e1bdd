#ifndef VELUNOR_TESTS_CLI_RUN_CONVERTER_H_
#define VELUNOR_TESTS_CLI_RUN_CONVERTER_H_

// The converter run as a user runs it, for the tests of velunor-convert: in its own process, in a
// folder, with a locale, limits and a user of its own.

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
  long peak_kib = 0;  // the most memory the converter held
};

// Runs the converter in `folder` with LC_ALL set to `locale` (and no LANGUAGE), with at most
// `address_space` bytes of memory when it is not 0, and as the user `user` when it is not 0 (the
// test then runs as root). Standard input is the file .stdin of the folder when there is one. A
// converter that hangs is ended after ten seconds (status -1).
inline Outcome RunConverter(const TempDir& folder, const std::vector<std::string>& arguments,
                            const char* locale = "C", rlim_t address_space = 0, uid_t user = 0,
                            rlim_t processes = 0) {
  const std::string out_path = folder.File(".stdout"), err_path = folder.File(".stderr");
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
    ::dup2(::open(::access(".stdin", F_OK) == 0 ? ".stdin" : "/dev/null", O_RDONLY), 0);
    ::alarm(10);
    ::dup2(::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    ::dup2(::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    ::setenv("LC_ALL", locale, 1);
    ::unsetenv("LANGUAGE");  // it would take the place of the locale's language
    const struct rlimit limit { address_space, address_space };
    if (address_space != 0) ::setrlimit(RLIMIT_AS, &limit);
    const struct rlimit process_limit { processes, processes };
    if (processes != 0) ::setrlimit(RLIMIT_NPROC, &process_limit);
    if (user != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)) {
      ::_exit(126);
    }
    std::vector<char*> argv{const_cast<char*>(VELUNOR_CONVERT_PATH)};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(VELUNOR_CONVERT_PATH, argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out_path), ReadFile(err_path),
              usage.ru_maxrss};
  ::unlink(out_path.c_str());
  ::unlink(err_path.c_str());
  return run;
}

const std::string kDrawing = testing::Dxf({{"  0", "SECTION"}, {"  2", "ENTITIES"}}) +
                             testing::Circle("2.5", "-1", "0", "3") +
                             testing::Dxf({{"  0", "EOF"}});
const std::string kCsv = "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n2.5,-1,0,3\r\n";

// The address space of a converter that must stay small: 160 MiB; no limit under AddressSanitizer,
// which reserves more than that.
#if defined(__SANITIZE_ADDRESS__)
constexpr rlim_t kSmallMemory = 0;
#else
constexpr rlim_t kSmallMemory = rlim_t{160} << 20;
#endif

// A drawing of block references, large enough to be split between threads, whose parts place
// far more lines than they hold bytes.
inline std::string LargeDrawingOfReferences() {
  std::string block;
  for (int i = 0; i < 12; ++i) block += testing::Circle(std::to_string(i) + ".25", "3.5", "", "1");
  std::string entities;
  for (int i = 0; entities.size() < (5u << 20); ++i) {
    entities += testing::Dxf({{"  0", "INSERT"},
                              {"  2", "B"},
                              {" 10", std::to_string(i)},
                              {" 20", std::to_string(i % 97)}});
  }
  return testing::Blocks(testing::Block("B", block)) + testing::Entities(entities);
}

}  // namespace
}  // namespace velunor

#endif  // VELUNOR_TESTS_CLI_RUN_CONVERTER_H_
