#ifndef VELUNOR_PLATFORM_PROCESSORS_H_
#define VELUNOR_PLATFORM_PROCESSORS_H_

namespace velunor {

// The processors this process may run on (its affinity mask, as `nproc` counts them), at least 1.
unsigned ProcessorsThisProcessMayUse();

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_PROCESSORS_H_
