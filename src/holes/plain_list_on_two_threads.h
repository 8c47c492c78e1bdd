#ifndef VELUNOR_HOLES_PLAIN_LIST_ON_TWO_THREADS_H_
#define VELUNOR_HOLES_PLAIN_LIST_ON_TWO_THREADS_H_

#include <cstdint>
#include <optional>

#include "csv/hole_csv_writer.h"
#include "holes/held_holes.h"

namespace velunor {

// What writing a plain list came to.
struct PlainListWritten {
  std::uint64_t repeats = 0;  // holes left out as repeats
  std::uint64_t hidden = 0;   // holes written that lie on layers off or frozen
};

// Writes the held holes that repeat none before them (within `tolerance`), in file order and
// without tools, through `csv`: the bytes of one thread, on two. A second thread tells the
// repeats, a block of holes at a time, and then helps make the lines; this one writes each block
// as soon as its repeats are told, making its lines itself or taking those the other made. At
// most a few blocks of lines are held at once. Nothing, with nothing written, where no second
// thread can start.
std::optional<PlainListWritten> WritePlainListOnTwoThreads(const HeldHoles& held, double tolerance,
                                                           HoleCsvWriter& csv);

}  // namespace velunor

#endif  // VELUNOR_HOLES_PLAIN_LIST_ON_TWO_THREADS_H_
