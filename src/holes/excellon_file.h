#ifndef VELUNOR_HOLES_EXCELLON_FILE_H_
#define VELUNOR_HOLES_EXCELLON_FILE_H_

#include <memory>

#include "holes/hole_output.h"
#include "text/byte_sink.h"

namespace velunor {

struct HoleListOptions;

// An Excellon drill file of a drill job in millimetres or inches (`holes.unit`): the header (M48,
// METRIC or INCH, the tools as T1C3.200, %), then G90, G05 and tool by tool its T and its holes in
// drill order as X12.5Y-3.25, and M30. Every number has an explicit decimal point and at most the
// format's decimals (3 in millimetres, 4 in inches, rounded half to even), never an exponent;
// throws BeyondTheMachine for a number of 1e12 or more.
std::unique_ptr<HoleOutput> ExcellonFile(ByteSink& sink, const HoleListOptions& holes);

}  // namespace velunor

#endif  // VELUNOR_HOLES_EXCELLON_FILE_H_
