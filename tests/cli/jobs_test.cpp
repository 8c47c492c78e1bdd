// The runner of --jobs, in this process: children that end as one after the other would, whatever
// the process inherited and whatever a task throws.

#include "cli/jobs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "test_support.h"

namespace velunor {
namespace {

namespace fs = std::filesystem;

struct Report {
  std::size_t task;
  bool succeeded;
  int signal;
  int wait_error = 0;
  bool operator==(const Report&) const = default;
};

// Runs `count` tasks two at a time, each with its own key, and gives what was reported, in order.
std::vector<Report> RunTasks(std::size_t count, const std::function<bool(std::size_t)>& task,
                             bool* all_succeeded = nullptr,
                             const std::function<void(std::size_t)>& after_report = {}) {
  std::vector<Report> reports;
  std::vector<std::size_t> keys(count);
  for (std::size_t i = 0; i < count; ++i) keys[i] = i;
  const bool all = RunJobs(count, 2, keys, task, [&](std::size_t i, const JobEnd& end) {
    reports.push_back({i, end.succeeded, end.signal, end.wait_error});
    if (after_report) after_report(i);
  });
  if (all_succeeded != nullptr) *all_succeeded = all;
  return reports;
}

std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Where the children's ends can no longer be waited for (something in the process reaps them), the
// tasks then running are reported as failed with the reason, and the rest run in this process.
TEST(Jobs, ReportsChildrenWhoseEndIsLost) {
  struct sigaction before {};
  ::sigaction(SIGCHLD, nullptr, &before);
  bool all = true;
  const std::vector<Report> reports = RunTasks(
      5,
      [](std::size_t i) {
        if (i > 0) ::usleep(100'000);  // still running when the first is reported
        return true;
      },
      &all,
      [](std::size_t i) {
        if (i == 0) ::signal(SIGCHLD, SIG_IGN);  // the kernel reaps the children from now on
      });
  ::sigaction(SIGCHLD, &before, nullptr);
  EXPECT_FALSE(all);
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports[0], (Report{0, true, 0}));
  EXPECT_EQ(reports[1], (Report{1, false, 0, ECHILD}));
  EXPECT_EQ(reports[2], (Report{2, false, 0, ECHILD}));
  EXPECT_EQ(reports[3], (Report{3, true, 0}));
  EXPECT_EQ(reports[4], (Report{4, true, 0}));
}

// A shell's `trap '' CHLD` is inherited by its commands: the children are still waited for, and
// the disposition is the caller's again afterwards.
TEST(Jobs, WaitsForChildrenWhereSigchldIsIgnored) {
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGCHLD, &ignore, &before);
  bool all = true;
  const std::vector<Report> reports = RunTasks(4, [](std::size_t i) { return i != 2; }, &all);
  struct sigaction after {};
  ::sigaction(SIGCHLD, &before, &after);
  EXPECT_EQ(reports,
            (std::vector<Report>{{0, true, 0}, {1, true, 0}, {2, false, 0}, {3, true, 0}}));
  EXPECT_FALSE(all);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
}

// A task ends its child with a failure whatever it throws, and never runs the parent's loop: each
// task runs once, in a child of this process.
TEST(Jobs, ATaskThatThrowsFailsInItsOwnChild) {
  testing::TempDir dir;
  const std::string log = dir.File("ran");
  const pid_t parent = ::getpid();
  const std::vector<Report> reports = RunTasks(5, [&](std::size_t i) {
    const std::string line = std::to_string(i) + (::getppid() == parent ? "\n" : " elsewhere\n");
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0 || ::write(fd, line.data(), line.size()) < 0) return false;
    ::close(fd);
    if (i == 1) throw std::system_error(EMFILE, std::generic_category(), "a conversion");
    if (i == 3) throw std::runtime_error("a conversion");
    return true;
  });
  EXPECT_EQ(reports, (std::vector<Report>{
                         {0, true, 0}, {1, false, 0}, {2, true, 0}, {3, false, 0}, {4, true, 0}}));
  std::string ran = testing::ReadFile(log);
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = ran.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(ran.substr(at, end - at));
  }
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
}

// Reports kept while an early task runs long are the parent's alone: no child holds the others'.
TEST(Jobs, AChildHoldsNoOtherJobsFiles) {
  int release[2];
  ASSERT_EQ(::pipe(release), 0);
  const std::size_t count = 40;
  const std::size_t parent_files = OpenDescriptors();
  bool all = false;
  const std::vector<Report> reports = RunTasks(
      count,
      [&](std::size_t i) {
        if (i == 0) {  // the slow one: it waits for the last to be done
          char byte;
          ::close(release[1]);
          return ::read(release[0], &byte, 1) == 1;
        }
        // Its own report beside what the parent had, give or take the one that counts them.
        const bool few = OpenDescriptors() <= parent_files + 2;
        if (i == count - 1 && ::write(release[1], "x", 1) != 1) return false;
        return few;
      },
      &all);
  ::close(release[0]);
  ::close(release[1]);
  EXPECT_TRUE(all);
  EXPECT_EQ(reports.size(), count);
}

}  // namespace
}  // namespace velunor
