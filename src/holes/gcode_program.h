#ifndef VELUNOR_HOLES_GCODE_PROGRAM_H_
#define VELUNOR_HOLES_GCODE_PROGRAM_H_

#include <memory>
#include <string>

#include "holes/hole_output.h"
#include "text/byte_sink.h"

namespace velunor {

struct HoleListOptions;

// A drilling program of a drill job in millimetres or inches (`holes.unit`), for the controller
// and with the machining of `holes.machining`: a block of comments (the source's name, the
// tools and their drills, the origin, the counts, the machining; no date, so that a run gives the
// same bytes again), G17 G90 G94, G21 or G20, the clearance height; then tool by tool its change,
// the spindle, its holes in drill order as one canned cycle (G81, G82 with a dwell, G83 with
// pecks; G98 or G99) or, for GRBL, as the cycle's moves, G80 and the clearance height again; M5,
// M30. Every number in the format's shortest form at most 3 decimals in millimetres or 4 in
// inches, never an exponent; throws BeyondTheMachine for one of 1e12 or more (of 99999.999 mm or
// 9999.9999 in for a Fanuc-style control, which holds eight digits). `context` names the source
// and holds the origin. ProgramMinutes is the time that its moves take at the feed and the rapid
// rate given, without tool changes.
std::unique_ptr<HoleOutput> GcodeProgram(ByteSink& sink, const HoleListOptions& holes,
                                         const OutputContext& context);

}  // namespace velunor

#endif  // VELUNOR_HOLES_GCODE_PROGRAM_H_
