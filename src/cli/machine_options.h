#ifndef VELUNOR_CLI_MACHINE_OPTIONS_H_
#define VELUNOR_CLI_MACHINE_OPTIONS_H_

#include <getopt.h>

#include <optional>
#include <string_view>
#include <vector>

#include "cli/option_values.h"
#include "holes/machining.h"

namespace velunor {

struct CommandLine;

// The options of the file a machine reads, as given: the format, the controller and how it drills,
// the work origin, the stock drills. They are checked together once all are read
// (FinishMachineOptions), for the defaults and the limits depend on the unit.
struct MachineOptionsGiven {
  std::optional<GcodeDialect> dialect;
  std::optional<double> depth, feed, retract, clearance, peck, dwell, spindle, rapid;
  std::optional<ToolChange> tool_change;
  std::optional<bool> retract_to_r;
  std::string_view first_machining;  // the first of them given, for a refusal without G-code
};

// The values of getopt_long that these options take, all of them at least this one.
inline constexpr int kFirstMachineOption = 512;

// getopt_long's rows of these options.
const std::vector<struct option>& MachineOptionTable();

// Takes the option of getopt_long's `code` (at least kFirstMachineOption) and its value.
Error TakeMachineOption(int code, std::string_view value, CommandLine& command);

// Once every option is read: refuses what the format cannot carry or what makes no sense for a
// machine (a usage error naming the option), and fills in the machining with its defaults.
Error FinishMachineOptions(CommandLine& command);

}  // namespace velunor

#endif  // VELUNOR_CLI_MACHINE_OPTIONS_H_
