#ifndef VELUNOR_READER_CODE_ZERO_PASS_H_
#define VELUNOR_READER_CODE_ZERO_PASS_H_

#include <cstddef>
#include <cstdint>

namespace velunor {

// The vector instructions a pass uses. Every kind finds the same pairs; the widest one the
// processor has is the fastest.
enum class VectorUnits { kSse2, kAvx2, kAvx512 };

// The widest kind this processor and its system support.
VectorUnits WidestVectorUnits();

// Where a pass ended: the start of the pair to read next, and for the search of line ends that
// goes on from there, the block it stands in and the line ends of that block at and after the
// pair's start (see TerminatorMask).
struct PassEnd {
  std::size_t pair_start;
  std::size_t line_end_block;
  std::uint64_t line_ends;
};

// Passes over the pairs of `bytes` whose code is certainly not 0, from the pair that starts at
// `pair_start`: ends at the first pair whose code may be 0, or else at the last pair that starts
// before `end`. Reads at most 2 * kBreakBlock bytes beyond `end`, and never lets them decide.
// Nearly every pair that a scan of entities passes is not code 0, so this is where it spends
// its time.
PassEnd PassPairsThatAreNotCodeZero(const char* bytes, std::size_t pair_start, std::size_t end,
                                    VectorUnits units);

}  // namespace velunor

#endif  // VELUNOR_READER_CODE_ZERO_PASS_H_
