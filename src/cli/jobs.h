#ifndef VELUNOR_CLI_JOBS_H_
#define VELUNOR_CLI_JOBS_H_

#include <cstddef>
#include <functional>
#include <vector>

namespace velunor {

// How a task ended, as this process learnt it.
struct JobEnd {
  bool succeeded = false;
  int signal = 0;      // that ended the task's child, 0 when it exited
  int wait_error = 0;  // why its end could not be learnt (waitpid failed), else 0
};

// Runs tasks 0 to count - 1, up to `jobs` at a time, each in a child process of its own, and
// makes them look as if they had run one after the other: what a task writes to standard error
// is kept and copied to this process's standard error in the order of the tasks, and
// `finished(i, end)` is called in that order too, in this process. Tasks of the same key never
// overlap: a task waits until every earlier task of its key has finished and been reported, so that
// it sees in this process's state what the earlier ones did. A task succeeds when `task(i)` returns
// true in its child. A child gets SIGTERM when this process ends first. Where no child can be
// started, the tasks left run in this process, one after the other; so do they where the children's
// ends can no longer be waited for, the tasks then running counted as failed. Returns whether every
// task succeeded.
// This process must have no other threads.
bool RunJobs(std::size_t count, unsigned jobs, const std::vector<std::size_t>& keys,
             const std::function<bool(std::size_t)>& task,
             const std::function<void(std::size_t, const JobEnd&)>& finished);

}  // namespace velunor

#endif  // VELUNOR_CLI_JOBS_H_
