/*
 * Falls back from the affinity mask to the processors online when sched_getaffinity fails, as it
 * does where cpu_set_t is too small for the kernel's mask.
 */
#include "platform/processors.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>

namespace velunor {

unsigned ProcessorsThisProcessMayUse() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
  }
  return static_cast<unsigned>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

}  // namespace velunor
