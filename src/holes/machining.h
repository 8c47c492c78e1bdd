#ifndef VELUNOR_HOLES_MACHINING_H_
#define VELUNOR_HOLES_MACHINING_H_

#include <cstdint>
#include <optional>

namespace velunor {

// The controllers a drilling program is written for: LinuxCNC's RS274NGC canned cycles, a
// Fanuc-style control's (the R plane and Q on every cycle block, dwells in milliseconds), and
// GRBL's, which has no canned cycles: every cycle is written out as its moves.
enum class GcodeDialect : std::uint8_t { kLinuxCnc, kFanuc, kGrbl };

// How a program changes tools: M6, a stop (M0) naming the drill for the operator, or not at all.
enum class ToolChange : std::uint8_t { kM6, kPause, kNone };

// How a drilling program drills, every length in the unit written and the surface of the part at
// Z = 0.
struct Machining {
  GcodeDialect dialect = GcodeDialect::kLinuxCnc;
  double depth = 0;                  // into the material: each hole's bottom at Z = -depth
  double feed = 0;                   // of the drilling moves, per minute
  double retract = 0;                // the R plane, where drilling starts
  double clearance = 0;              // the safe height of moves between holes and of tool changes
  std::optional<double> peck = {};   // each peck's depth (G83); none: in one feed
  std::optional<double> dwell = {};  // seconds at the bottom (G82); none: no dwell
  std::optional<double> spindle =
      {};  // turns per minute, started with each tool; none: not started
  ToolChange tool_change = ToolChange::kM6;
  bool retract_to_r = false;  // between the holes of a tool at the R plane (G99), not clearance
  double rapid = 0;           // the rapid rate, per minute: for the estimate of time only
};

// The most pecks a hole takes: a peck too small for its depth would write a program without end.
inline constexpr int kMostPecks = 1000;

}  // namespace velunor

#endif  // VELUNOR_HOLES_MACHINING_H_
