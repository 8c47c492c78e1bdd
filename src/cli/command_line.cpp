#include "cli/command_line.h"

#include <string_view>

namespace velunor {
namespace {

using Error = std::optional<std::string>;

// A separator that cannot be mistaken for a part of a number or break a CSV field: one
// printable ASCII byte, not a digit, a sign, an exponent letter or a double quote.
bool IsValidDecimalSeparator(std::string_view value) {
  if (value.size() != 1) return false;
  const char c = value[0];
  const bool printable = c >= 0x20 && c <= 0x7E;
  const bool number_part = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'E' || c == 'e';
  return printable && !number_part && c != '"';
}

Error TakeSeparator(std::string_view value, CommandLine& command) {
  if (!IsValidDecimalSeparator(value)) {
    return "invalid decimal separator '" + std::string(value) +
           "': it must be one printable character other than a digit, +, -, E, e or \"";
  }
  command.separator = value[0];
  return std::nullopt;
}

Error TakeOutput(std::string_view value, CommandLine& command) {
  if (value.empty()) return std::string("the destination given with -o is empty");
  command.output = std::string(value);
  return std::nullopt;
}

// Walks the arguments; `next` hands out the argument after the current one, for an option whose
// value is not attached to it.
class Parser {
 public:
  Parser(const std::vector<std::string>& arguments, CommandLine& command) : arguments_(arguments), command_(command) {}

  Error Run() {
    bool options_ended = false;
    for (index_ = 0; index_ < arguments_.size(); ++index_) {
      const std::string_view argument = arguments_[index_];
      Error error;
      if (options_ended || argument == "-" || !argument.starts_with("-")) command_.sources.emplace_back(argument);
      else if (argument == "--") options_ended = true;
      else if (argument.starts_with("--")) error = LongOption(argument.substr(2));
      else error = ShortOptions(argument.substr(1));
      if (error) return error;
    }
    return std::nullopt;
  }

 private:
  // --name, --name=value or --name value.
  Error LongOption(std::string_view option) {
    const std::size_t equals = option.find('=');
    const std::string_view name = option.substr(0, equals);
    const std::optional<std::string_view> attached =
        equals == std::string_view::npos ? std::nullopt : std::optional(option.substr(equals + 1));
    const bool takes_value = name == "output" || name == "decimal-separator";
    if (attached && !takes_value) return "option '--" + std::string(name) + "' doesn't allow an argument";
    if (takes_value) {
      const std::optional<std::string_view> value = attached ? attached : Next();
      if (!value) return "option '--" + std::string(name) + "' requires an argument";
      return name == "output" ? TakeOutput(*value, command_) : TakeSeparator(*value, command_);
    }
    if (name == "help") command_.action = CommandLine::Action::kHelp;
    else if (name == "version") command_.action = CommandLine::Action::kVersion;
    else if (name == "quiet") command_.quiet = true;
    else if (name == "world") command_.world = true;
    else return "unrecognized option '--" + std::string(option) + "'";
    return std::nullopt;
  }

  // A cluster of one-letter options, as in -q, -qo x.csv or -ox.csv.
  Error ShortOptions(std::string_view cluster) {
    for (std::size_t i = 0; i < cluster.size(); ++i) {
      if (cluster[i] == 'q') {
        command_.quiet = true;
      } else if (cluster[i] == 'o') {
        const std::optional<std::string_view> value = i + 1 < cluster.size() ? cluster.substr(i + 1) : Next();
        if (!value) return std::string("option requires an argument -- 'o'");
        return TakeOutput(*value, command_);
      } else {
        return "invalid option -- '" + std::string(1, cluster[i]) + "'";
      }
    }
    return std::nullopt;
  }

  std::optional<std::string_view> Next() {
    if (index_ + 1 >= arguments_.size()) return std::nullopt;
    return arguments_[++index_];
  }

  const std::vector<std::string>& arguments_;
  CommandLine& command_;
  std::size_t index_ = 0;
};

}  // namespace

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& command) {
  if (auto error = Parser(arguments, command).Run()) return error;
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
         "conversion succeeds. SOURCE '-' reads standard input and writes the CSV to\n"
         "standard output, unless -o says otherwise. A SOURCE must be a regular file.\n"
         "\n"
         "  -o, --output=DEST          write the CSV to DEST (one SOURCE only);\n"
         "                             DEST '-' is standard output; any other DEST must\n"
         "                             be a regular file or not exist yet\n"
         "      --decimal-separator=C  write C as the decimal separator (default: the\n"
         "                             radix character of the numeric locale); C is one\n"
         "                             printable character, not a digit, +, -, E, e or \"\n"
         "  -q, --quiet                do not report each conversion\n"
         "      --help                 display this help and exit\n"
         "      --version              output version information and exit\n"
         "\n"
         "Each conversion is reported on standard error as 'SOURCE -> DEST: N circles';\n"
         "with --world, so is each kind of circle or block reference left out (circles\n"
         "scaled unequally into ellipses, references to blocks not defined or to\n"
         "themselves).\n"
         "\n"
         "Example: velunor-convert --world -o holes.csv plan.dxf\n"
         "\n"
         "Exit status:\n"
         " 0  if every SOURCE was converted,\n"
         " 1  if a SOURCE could not be converted (the others still are),\n"
         " 2  if the command line is wrong.\n";
}

}  // namespace velunor
