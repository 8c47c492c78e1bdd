/*
 * Fixes the allocator's mapping threshold for the whole process.
 */
#include "platform/large_blocks.h"

#include <malloc.h>

namespace velunor {

// Setting any value also ends glibc's own adjustment; 256 << 10 is 262144 bytes.
void GiveLargeBlocksBack() { mallopt(M_MMAP_THRESHOLD, 256 << 10); }

}  // namespace velunor
