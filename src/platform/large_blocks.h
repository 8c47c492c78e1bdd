#ifndef VELUNOR_PLATFORM_LARGE_BLOCKS_H_
#define VELUNOR_PLATFORM_LARGE_BLOCKS_H_

namespace velunor {

// Has every block of a quarter of a MiB or more mapped on its own and given back to the system
// when it is freed. The C library would otherwise raise that threshold to the largest block freed
// so far and keep such blocks in the heap of the thread that freed them, where another thread
// cannot take them: a job's stages (the parts of the scan, the repeats' table, the order) would
// then each add their most to the memory the process holds, instead of taking turns with it.
void GiveLargeBlocksBack();

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_LARGE_BLOCKS_H_
