#include "cli/command_line.h"

#include <string_view>

namespace velunor {
namespace {

constexpr std::string_view kSeparatorOption = "--decimal-separator=";
constexpr std::string_view kOutputOption = "--output=";

// Handles one option. Returns an error, or nothing. `next` is the argument after it, which
// -o takes when its value is not attached.
std::optional<std::string> ParseOption(std::string_view argument, const std::string* next, std::size_t& used,
                                       CommandLine& command) {
  if (argument == "--help") command.action = CommandLine::Action::kHelp;
  else if (argument == "--version") command.action = CommandLine::Action::kVersion;
  else if (argument == "-q" || argument == "--quiet") command.quiet = true;
  else if (argument.starts_with(kSeparatorOption)) {
    const std::string_view value = argument.substr(kSeparatorOption.size());
    if (value.size() != 1) return "the decimal separator must be one byte: '" + std::string(value) + "'";
    command.separator = value[0];
  } else if (argument.starts_with(kOutputOption)) {
    command.output = std::string(argument.substr(kOutputOption.size()));
  } else if (argument == "-o" || argument == "--output") {
    if (next == nullptr) return "option '" + std::string(argument) + "' requires an argument";
    command.output = *next;
    used = 1;
  } else if (argument.starts_with("-o")) {
    command.output = std::string(argument.substr(2));
  } else {
    return "unrecognized option '" + std::string(argument) + "'";
  }
  if (command.output && command.output->empty()) return "the destination given with -o is empty";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& command) {
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_ended || argument == "-" || !argument.starts_with("-")) {
      command.sources.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else {
      std::size_t used = 0;
      const std::string* next = i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
      if (auto error = ParseOption(argument, next, used, command)) return error;
      i += used;
    }
  }
  if (command.action != CommandLine::Action::kConvert) return std::nullopt;
  if (command.sources.empty()) return std::string("no SOURCE given");
  if (command.output && command.sources.size() > 1) return std::string("-o takes one SOURCE only");
  return std::nullopt;
}

std::string HelpText() {
  return "Usage: velunor-convert [OPTION]... SOURCE...\n"
         "Write the centre (X, Y, Z) and the radius of every circle of each ASCII DXF\n"
         "drawing SOURCE into a CSV file.\n"
         "\n"
         "The CSV goes beside its SOURCE, with the last extension replaced by .csv\n"
         "(plan.dxf gives plan.csv). An existing CSV file is replaced only when the\n"
         "conversion succeeds.\n"
         "\n"
         "  -o, --output=DEST          write the CSV to DEST (one SOURCE only);\n"
         "                             DEST '-' is standard output\n"
         "      --decimal-separator=C  write C as the decimal separator (default: the\n"
         "                             radix character of the numeric locale)\n"
         "  -q, --quiet                do not report each conversion\n"
         "      --help                 display this help and exit\n"
         "      --version              output version information and exit\n"
         "\n"
         "Each conversion is reported on standard error as 'SOURCE -> DEST: N circles'.\n"
         "\n"
         "Exit status:\n"
         " 0  if every SOURCE was converted,\n"
         " 1  if a SOURCE could not be converted (the others still are),\n"
         " 2  if the command line is wrong.\n";
}

}  // namespace velunor
