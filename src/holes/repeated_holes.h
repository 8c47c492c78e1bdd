#ifndef VELUNOR_HOLES_REPEATED_HOLES_H_
#define VELUNOR_HOLES_REPEATED_HOLES_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "holes/held_holes.h"

namespace velunor {

// Which holes repeat one before them: a hole whose centre (x, y, z) and diameter are each within
// `tolerance` (0 or more) of those of an earlier hole that is not itself a repeat. So the first
// hole drawn at a place is kept, and each later one drawn there again is a repeat. Takes time in
// proportion to the holes, whatever their places: in a grid of cells four tolerances wide in the
// four numbers, a cell holds at most 256 kept holes, and a hole is compared with those of its own
// cell and (for numbers near a side of it) of the cells beside, mostly its own alone.
//
// On `threads` threads, the holes are split into bands of cells in x, each band's holes found by
// a thread that looks at the holes of the bands' cells beside it too; where a hole beside a band
// was taken for kept by one thread and for a repeat by the thread of its own band (a chain of
// repeats across the seam), all are found again on one. The same result, always.
std::vector<bool> FindRepeats(const GrowingList<WrittenNumbers>& holes, double tolerance,
                              unsigned threads = 1);

// The same, one hole at a time, in order: so that the holes told can be written while the rest
// are still being looked at.
class RepeatFinder {
 public:
  // `most_kept`: how many holes it may keep at most (0: all of `holes`).
  RepeatFinder(const GrowingList<WrittenNumbers>& holes, double tolerance,
               std::size_t most_kept = 0);
  ~RepeatFinder();

  // Whether `holes[hole]` repeats one before it; where not, it is kept. Called for each hole in
  // turn, from the first.
  bool Repeats(std::uint32_t hole);

 private:
  class Kept;
  const GrowingList<WrittenNumbers>& holes_;
  double tolerance_;
  std::unique_ptr<Kept> kept_;
};

}  // namespace velunor

#endif  // VELUNOR_HOLES_REPEATED_HOLES_H_
