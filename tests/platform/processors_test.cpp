// The processors a conversion may use are those of the process's affinity, as `nproc` counts them.

#include "platform/processors.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velunor {
namespace {

TEST(ProcessorsThisProcessMayUse, CountsTheAffinityNotTheMachine) {
  cpu_set_t allowed;
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int first = 0;
  while (!CPU_ISSET(first, &allowed)) ++first;
  // In a child, so that this process keeps its processors: one allowed, one counted, on a machine
  // of any number.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    const bool counted_one =
        ::sched_setaffinity(0, sizeof one, &one) == 0 && ProcessorsThisProcessMayUse() == 1;
    ::_exit(counted_one ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace velunor
