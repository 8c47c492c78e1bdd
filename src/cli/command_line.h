#ifndef VELUNOR_CLI_COMMAND_LINE_H_
#define VELUNOR_CLI_COMMAND_LINE_H_

#include <optional>
#include <string>
#include <vector>

#include "cli/machine_options.h"
#include "conversion/conversion_request.h"

namespace velunor {

// What one call of velunor-convert asks for.
struct CommandLine {
  enum class Action { kConvert, kShortHelp, kHelp, kVersion, kShowOptions };
  Action action = Action::kConvert;
  std::vector<std::string> sources;
  std::optional<std::string> output;  // -o DEST; "-" is standard output
  std::optional<char> separator;      // --decimal-separator=C
  bool quiet = false;
  bool columns_given = false;   // --columns, which a hole table has no use for
  unsigned jobs = 0;            // --jobs=N: processors to use; 0: those this process may use
  bool drill_job = false;       // --job=drill, which needs --units
  MachineOptionsGiven machine;  // as given, until they are checked together
  // The options that the command line amounts to, presets and options files expanded, one an
  // element as an options file writes them: for --show-options.
  std::vector<std::string> shown_options;
  // What each conversion writes: --world (its scan) and the hole list's options (--columns,
  // --layers, --exclude-layers, --shapes, --units, --encoding). Its separator and threads
  // are set once the options are all read, its source and destination for each SOURCE.
  ConversionRequest request;

  // The hole list of the command, made when one of its options comes.
  HoleListOptions& Holes() {
    if (!request.holes) request.holes.emplace();
    return *request.holes;
  }
};

// Parses the arguments (argv[0] excluded) as GNU tools do, with getopt_long: abbreviations of
// long options, clustered short options, options after SOURCEs, "--" to end them. Returns the
// usage error, or nothing when they are well-formed; an empty text when getopt_long has already
// said what is wrong on standard error.
std::optional<std::string> ParseCommandLine(const std::vector<std::string>& arguments,
                                            CommandLine& command);

// The options that ParseCommandLine takes, as getopt's table names them: "--output", ..., and
// the short ones ("-o", "-q", "-h").
std::vector<std::string> OptionNames();

}  // namespace velunor

#endif  // VELUNOR_CLI_COMMAND_LINE_H_
