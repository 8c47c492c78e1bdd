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
std::vector<bool> FindRepeats(const GrowingList<WrittenNumbers>& holes, double tolerance);

// The same, one hole at a time, in order: so that the holes told can be written while the rest
// are still being looked at.
class RepeatFinder {
 public:
  RepeatFinder(const GrowingList<WrittenNumbers>& holes, double tolerance);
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
