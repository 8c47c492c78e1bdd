#ifndef VELUNOR_HOLES_CONCENTRIC_HOLES_H_
#define VELUNOR_HOLES_CONCENTRIC_HOLES_H_

#include <cstdint>
#include <vector>

#include "holes/held_holes.h"

namespace velunor {

// Which of the holes at `kept` (places in `holes`) share their centre in x and y, within
// `tolerance`, with a smaller one of them: the rings of a counterbore or a countersink, a knob's
// outline around its hole. Drill marks (the holes of no diameter: any other is flattened, and
// never held) are no part of a set. The holes are sorted by their cells, eight tolerances wide, and
// each looks in its own cell and, near a side, in the one beside: the time is that of the sort.
std::vector<bool> ConcentricWithASmaller(const GrowingList<WrittenNumbers>& holes,
                                         const std::vector<std::uint32_t>& kept, double tolerance);
// The same of every hole held.
std::vector<bool> ConcentricWithASmaller(const GrowingList<WrittenNumbers>& holes,
                                         double tolerance);

}  // namespace velunor

#endif  // VELUNOR_HOLES_CONCENTRIC_HOLES_H_
