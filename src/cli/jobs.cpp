#include "cli/jobs.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <system_error>

#include "platform/system_calls.h"
#include "platform/system_error.h"
#include "platform/unique_fd.h"

namespace velunor {
namespace {

struct Job {
  pid_t pid = -1;
  UniqueFd messages;  // the child's standard error
  bool done = false;
  JobEnd end;
};

// Copies what a child wrote to its standard error to this process's.
void CopyMessages(int fd) {
  char buffer[4096];
  ::lseek(fd, 0, SEEK_SET);
  for (;;) {
    const ssize_t got = RetryOnInterrupt([&] { return ::read(fd, buffer, sizeof buffer); });
    if (got <= 0) return;
    std::fwrite(buffer, 1, static_cast<std::size_t>(got), stderr);
  }
}

// The end of a child: its own status, whatever the task throws, so that it never returns into
// the loop that its parent runs.
[[noreturn]] void RunInChild(std::size_t index, const std::function<bool(std::size_t)>& task) {
  bool succeeded = false;
  try {
    succeeded = task(index);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "velunor-convert: %s\n", error.what());
  } catch (...) {
  }
  std::fflush(stderr);
  std::fflush(stdout);
  ::_exit(succeeded ? 0 : 1);
}

// Starts task `index` in a child whose standard error goes to a file of its own. The child keeps
// none of the other jobs' files: a thousand waiting reports would otherwise leave it no room to
// open its own.
Job Start(std::size_t index, const std::function<bool(std::size_t)>& task,
          const std::vector<Job>& others) {
  Job job;
  job.messages = UniqueFd(::memfd_create("velunor-messages", MFD_CLOEXEC));
  if (job.messages.get() < 0) ThrowSystemError("cannot keep the messages of a conversion", "");
  std::fflush(stderr);
  const pid_t parent = ::getpid();
  job.pid = ::fork();
  if (job.pid < 0) ThrowSystemError("cannot start a conversion", "");
  if (job.pid == 0) {
    // A conversion does not outlive the command: it ends as if it had been sent SIGTERM, which
    // removes its temporary file.
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) ::_exit(1);
    ::dup2(job.messages.get(), STDERR_FILENO);
    for (const Job& other : others) {
      if (other.messages.get() >= 0) ::close(other.messages.get());
    }
    RunInChild(index, task);
  }
  return job;
}

// While it lives, the children's ends are kept to be waited for: with SIGCHLD ignored, as a
// shell's `trap '' CHLD` leaves it to its commands, the kernel would reap them unseen.
class ChildrenAwaited {
 public:
  ChildrenAwaited() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigemptyset(&standard.sa_mask);
    ::sigaction(SIGCHLD, &standard, &before_);
  }
  ~ChildrenAwaited() { ::sigaction(SIGCHLD, &before_, nullptr); }
  ChildrenAwaited(const ChildrenAwaited&) = delete;
  ChildrenAwaited& operator=(const ChildrenAwaited&) = delete;

 private:
  struct sigaction before_ {};
};

// Waits for one child to end and marks its job done. False where no child's end can be learnt any
// more (another part of the process reaps them): every job still running is then done and failed.
bool WaitForOne(std::map<pid_t, std::size_t>& running, std::vector<Job>& jobs) {
  int status = 0;
  const pid_t pid = RetryOnInterrupt([&] { return ::waitpid(-1, &status, 0); });
  if (pid < 0) {
    const int error = errno;
    for (const auto& [child, index] : running) {
      jobs[index].done = true;
      jobs[index].end = {false, 0, error};
    }
    running.clear();
    return false;
  }
  const auto found = running.find(pid);
  if (found == running.end()) return true;
  Job& job = jobs[found->second];
  job.done = true;
  job.end.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  job.end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  running.erase(found);
  return true;
}

}  // namespace

bool RunJobs(std::size_t count, unsigned jobs, const std::vector<std::size_t>& keys,
             const std::function<bool(std::size_t)>& task,
             const std::function<void(std::size_t, const JobEnd&)>& finished) {
  const ChildrenAwaited awaited;
  std::vector<Job> all(count);
  std::map<pid_t, std::size_t> running;
  std::map<std::size_t, std::size_t> unreported_of_key;  // tasks started and not yet reported
  std::size_t next_to_start = 0, next_to_report = 0;
  bool all_succeeded = true;
  unsigned room = jobs;  // 0 once no child can be started: the rest run here
  while (next_to_report < count) {
    // Start tasks in order while there is room and the next one's key is free.
    while (next_to_start < count && running.size() < room &&
           unreported_of_key[keys[next_to_start]] == 0) {
      try {
        all[next_to_start] = Start(next_to_start, task, all);
      } catch (const std::system_error&) {
        room = 0;
        break;
      }
      ++unreported_of_key[keys[next_to_start]];
      running[all[next_to_start].pid] = next_to_start;
      ++next_to_start;
    }
    if (room == 0 && running.empty() && next_to_report == next_to_start) {
      const bool succeeded = task(next_to_start);  // in this process, after all before it
      finished(next_to_start, {succeeded, 0, 0});
      all_succeeded &= succeeded;
      ++next_to_start;
      ++next_to_report;
      continue;
    }
    // Report the finished ones in order.
    while (next_to_report < next_to_start && all[next_to_report].done) {
      Job& job = all[next_to_report];
      CopyMessages(job.messages.get());
      job.messages.Reset();
      finished(next_to_report, job.end);
      all_succeeded &= job.end.succeeded;
      --unreported_of_key[keys[next_to_report]];
      ++next_to_report;
    }
    if (next_to_report < count && !running.empty() && !WaitForOne(running, all)) room = 0;
  }
  return all_succeeded;
}

}  // namespace velunor
