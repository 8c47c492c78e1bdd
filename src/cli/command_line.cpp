/*
 * Turns the words of a command line into a CommandLine. ParseCommandLine has the words split into
 * options and sources, has jobs and options files expanded into plain options, and then applies
 * the options in order through TakeOption, which passes values on to the Take functions. In these
 * functions an empty optional means success, a text is the reason for refusal, and an empty text
 * means that the reason has been printed already. Checks that involve several options wait until
 * the last one has been applied. One table of options serves the parsing, the list of names and
 * the lines that --show-options needs.
 */
#include "cli/command_line.h"

#include <getopt.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "cli/machine_options.h"
#include "cli/option_sources.h"
#include "cli/option_values.h"
#include "cli/translated.h"
#include "numbers/coordinate.h"
#include "numbers/decimal_rounding.h"
#include "text/ascii_case.h"
#include "text/entity_names.h"
#include "text/quoted_name.h"

namespace velunor {
namespace {

// A separator that cannot be mistaken for a part of a number or break a CSV field: one
// printable ASCII byte, not a digit, a sign, an exponent letter or a double quote.
bool IsValidDecimalSeparator(std::string_view value) {
  // The size is in bytes, so a character that UTF-8 writes in two or more bytes is refused here,
  // as is an empty value.
  if (value.size() != 1) return false;
  const char c = value[0];
  const bool printable = c >= 0x20 && c <= 0x7E;
  const bool number_part = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'E' || c == 'e';
  return printable && !number_part && c != '"';
}

Error TakeSeparator(std::string_view value, CommandLine& command) {
  if (!IsValidDecimalSeparator(value)) {
    return Formatted(Translated("invalid decimal separator '%s': it must be one printable "
                                "character other than a digit, +, -, E, e or \""),
                     EscapedText(value));
  }
  command.separator = value[0];
  return std::nullopt;
}

Error TakeOutput(std::string_view value, CommandLine& command) {
  if (value.empty()) return std::string(Translated("the destination given with -o is empty"));
  command.output = std::string(value);
  return std::nullopt;
}

Error TakeColumns(std::string_view list, CommandLine& command) {
  std::vector<Column> columns;
  // The test is <= so that an empty list, or the empty name after a trailing comma, is still
  // looked up rather than dropped. For "x,y" (size 3) start goes 0, 2, 4 and the loop ends; for
  // "x," (size 2) it goes 0, 2, and the second name is empty.
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t end = list.find(',', start);
    // The last name has no comma after it. Ending it at the list's size puts the next start one
    // past the size, which ends the loop.
    if (end == std::string_view::npos) end = list.size();
    // Blanks around a name are no part of it: "x, y" is two columns.
    const std::string_view name = WithoutBlanks(list.substr(start, end - start));
    const std::optional<Column> column = ColumnNamed(name);
    if (!column) {
      return Formatted(Translated("invalid column '%s': choose from x, y, z, r, d, layer, shape, "
                                  "handle, tool"),
                       EscapedText(name));
    }
    columns.push_back(*column);
    start = end + 1;
  }
  // The columns are stored only once every name is known, and they replace those of an earlier
  // --columns instead of adding to them.
  command.Holes().columns = std::move(columns);
  // RefusedCombination reads this to refuse columns with a hole table. ParseCommandLine puts the
  // old value back when the columns came from the drill job.
  command.columns_given = true;
  return std::nullopt;
}

// Serves --layers and --exclude-layers; `option` is the name without its dashes, for the messages.
// `layers` is overwritten before the checks, so after a refusal it holds the refused patterns and
// the command must not be used.
Error TakeLayers(std::string_view patterns, const char* option, LayerPatterns& layers) {
  layers = LayerPatterns(patterns);
  if (layers.empty()) return Formatted(Translated("--%s needs at least one pattern"), option);
  if (const std::string_view malformed = layers.Malformed(); !malformed.empty()) {
    return Formatted(Translated("invalid pattern '%s' in --%s: a [ without its ], a class "
                                "that is not one, or a \\ at the end"),
                     EscapedText(malformed), option);
  }
  return std::nullopt;
}

// Serves the three unit options. An unknown name leaves `unit` empty, even if an earlier option
// had set it.
Error TakeUnit(std::string_view name, const char* option, std::optional<LengthUnit>& unit) {
  unit = UnitNamed(name);
  if (!unit) {
    return Formatted(Translated("invalid unit '%s' for --%s: choose from %s"), EscapedText(name),
                     option, UnitOptionNames());
  }
  return std::nullopt;
}

Error TakeDigits(std::string_view value, CommandLine& command) {
  int digits = -1;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), digits);
  // from_chars stops at the first character that is no digit and still reports success, so the end
  // must be compared too: "3x" gives 3 with the end at the x. It does accept a minus sign, hence
  // the test for a negative number, and it refuses a leading blank or plus.
  if (error != std::errc() || end != value.data() + value.size() || digits < 0 ||
      digits > kMostDecimals) {
    return Formatted(Translated("invalid number of decimals '%s': it must be 0 to %s"),
                     EscapedText(value), kMostDecimals);
  }
  command.Holes().digits = digits;
  return std::nullopt;
}

Error TakeTolerance(std::string_view value, CommandLine& command) {
  const std::optional<double> tolerance = LengthOf(value);
  if (!tolerance) {
    return Formatted(Translated("invalid tolerance '%s': it must be a number, 0 or more"),
                     EscapedText(value));
  }
  command.Holes().tolerance = *tolerance;
  return std::nullopt;
}

// The value is compared in upper case, so letters of any case are accepted. "all" stores false,
// which undoes an earlier "innermost".
Error TakeConcentric(std::string_view value, CommandLine& command) {
  const std::string which = UpperAsciiText(value);
  if (which != "INNERMOST" && which != "ALL") {
    return Formatted(Translated("invalid --concentric '%s': it must be innermost or all"),
                     EscapedText(value));
  }
  command.Holes().innermost = which == "INNERMOST";
  return std::nullopt;
}

// "file" stores false rather than leaving the field alone, so a later --order=file overrides an
// earlier --order=drill.
Error TakeOrder(std::string_view value, CommandLine& command) {
  const std::string order = UpperAsciiText(value);
  if (order != "DRILL" && order != "FILE") {
    return Formatted(Translated("invalid order '%s': choose from file, drill"), EscapedText(value));
  }
  command.Holes().drill_order = order == "DRILL";
  return std::nullopt;
}

Error TakePreview(std::string_view value, CommandLine& command) {
  if (value.empty()) return std::string(Translated("the file given with --preview is empty"));
  // The name for the standard stream is refused here, before it could be taken as a file's name.
  if (value == kStandardStream) {
    return std::string(Translated("a preview is a file of its own: give its name, not -"));
  }
  command.request.preview = std::string(value);
  return std::nullopt;
}

Error TakeJobs(std::string_view value, CommandLine& command) {
  unsigned jobs = 0;
  // For an unsigned number from_chars accepts no minus sign, so "-1" is an error and does not wrap
  // to a huge count. A number too large for the type is an error as well.
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
  if (error != std::errc() || end != value.data() + value.size() || jobs == 0 || jobs > 1024) {
    return Formatted(Translated("invalid number of jobs '%s': it must be 1 to 1024"),
                     EscapedText(value));
  }
  command.jobs = jobs;
  return std::nullopt;
}

// The usual names of the CSV's encodings, letters in any case.
constexpr struct {
  // Must be in upper case: TakeEncoding converts the given name to upper case and compares it
  // exactly, so a name with small letters here would never match.
  std::string_view name;
  CsvEncoding encoding;
} kEncodingNames[] = {
    {"SHIFT-JIS", CsvEncoding::kShiftJis},
    {"SHIFT_JIS", CsvEncoding::kShiftJis},
    {"SJIS", CsvEncoding::kShiftJis},
    {"CP932", CsvEncoding::kShiftJis},
    {"WINDOWS-31J", CsvEncoding::kShiftJis},
    {"UTF-8", CsvEncoding::kUtf8},
    {"UTF8", CsvEncoding::kUtf8},
    {"UTF-8-BOM", CsvEncoding::kUtf8WithBom},
    {"UTF8-BOM", CsvEncoding::kUtf8WithBom},
};

Error TakeEncoding(std::string_view name, CommandLine& command) {
  const std::string upper = UpperAsciiText(name);
  for (const auto& known : kEncodingNames) {
    if (known.name == upper) {
      command.Holes().encoding = known.encoding;
      return std::nullopt;
    }
  }
  return Formatted(Translated("invalid encoding '%s': choose from shift-jis, utf-8, utf-8-bom"),
                   EscapedText(name));
}

// Values of the long options that have no short form.
enum LongOnly : int {
  // Starts above every value of a char, so that no long option shares a code with the letters o, q
  // and h. The codes must also stay clear of those from kFirstMachineOption on, which TakeOption
  // hands to TakeMachineOption. A new option needs a value here, a row in kOptions and a case in
  // TakeOption.
  kSeparatorOption = 256,
  kWorldOption,
  kColumnsOption,
  kLayersOption,
  kExcludeLayersOption,
  kShapesOption,
  kUnitsOption,
  kAssumeUnitsOption,
  kDrawingUnitsOption,
  kDigitsOption,
  kToleranceOption,
  kToolToleranceOption,
  kMinDiameterOption,
  kMaxDiameterOption,
  kConcentricOption,
  kKeepRepeatsOption,
  kPointsOption,
  kVisibleOnlyOption,
  kHoleTableOption,
  kOrderOption,
  kPreviewOption,
  kEncodingOption,
  kJobsOption,
  kHelpOption,
  kVersionOption,
  kJobOption,
  kOptionsFileOption,
  kShowOptionsOption,
};

// A colon after a letter means that it takes a value, in getopt's notation: -o does, -q and -h do
// not.
constexpr char kShortOptions[] = "o:qh";

// The null third field makes getopt_long return the fourth as the option's code. --output and
// --quiet use the codes of -o and -q, so both spellings reach the same case, while --help has a
// code of its own because -h asks for the short help.
constexpr struct option kOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"decimal-separator", required_argument, nullptr, kSeparatorOption},
    {"quiet", no_argument, nullptr, 'q'},
    {"world", no_argument, nullptr, kWorldOption},
    {"columns", required_argument, nullptr, kColumnsOption},
    {"layers", required_argument, nullptr, kLayersOption},
    {"exclude-layers", required_argument, nullptr, kExcludeLayersOption},
    {"shapes", no_argument, nullptr, kShapesOption},
    {"units", required_argument, nullptr, kUnitsOption},
    {"assume-units", required_argument, nullptr, kAssumeUnitsOption},
    {"drawing-units", required_argument, nullptr, kDrawingUnitsOption},
    {"digits", required_argument, nullptr, kDigitsOption},
    {"tolerance", required_argument, nullptr, kToleranceOption},
    {"tool-tolerance", required_argument, nullptr, kToolToleranceOption},
    {"min-diameter", required_argument, nullptr, kMinDiameterOption},
    {"max-diameter", required_argument, nullptr, kMaxDiameterOption},
    {"concentric", required_argument, nullptr, kConcentricOption},
    {"keep-repeats", no_argument, nullptr, kKeepRepeatsOption},
    {"points", no_argument, nullptr, kPointsOption},
    {"visible-only", no_argument, nullptr, kVisibleOnlyOption},
    {"hole-table", no_argument, nullptr, kHoleTableOption},
    {"order", required_argument, nullptr, kOrderOption},
    {"preview", required_argument, nullptr, kPreviewOption},
    {"encoding", required_argument, nullptr, kEncodingOption},
    {"jobs", required_argument, nullptr, kJobsOption},
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
    {"job", required_argument, nullptr, kJobOption},
    {"options-file", required_argument, nullptr, kOptionsFileOption},
    {"show-options", no_argument, nullptr, kShowOptionsOption},
};

// getopt_long's table: these options, those of a machine's file, and the row of zeros that ends
// it.
const std::vector<struct option>& OptionTable() {
  // Built on the first call and never changed after it, so the reference returned here and the
  // pointer that ParseCommandLine takes from data() stay valid.
  static const std::vector<struct option> table = [] {
    std::vector<struct option> all(std::begin(kOptions), std::end(kOptions));
    const std::vector<struct option>& machine = MachineOptionTable();
    all.insert(all.end(), machine.begin(), machine.end());
    all.push_back({nullptr, 0, nullptr, 0});
    return all;
  }();
  return table;
}

// Applies one option to the command. `value` is read only for options that take one. A repeated
// option that stores a single value replaces the earlier one, so the order of the calls matters.
Error TakeOption(int option, const char* value, CommandLine& command) {
  switch (option) {
    case 'o': return TakeOutput(value, command);
    case 'q': command.quiet = true; break;
    case kSeparatorOption: return TakeSeparator(value, command);
    case kWorldOption: command.request.scan = CircleScan::kWorld; break;
    case kColumnsOption: return TakeColumns(value, command);
    case kLayersOption: return TakeLayers(value, "layers", command.Holes().layers);
    case kExcludeLayersOption:
      return TakeLayers(value, "exclude-layers", command.Holes().exclude_layers);
    case kShapesOption: command.Holes().shapes = true; break;
    case kUnitsOption: return TakeUnit(value, "units", command.Holes().unit);
    case kAssumeUnitsOption: return TakeUnit(value, "assume-units", command.Holes().assumed_unit);
    case kDrawingUnitsOption: return TakeUnit(value, "drawing-units", command.Holes().drawing_unit);
    case kDigitsOption: return TakeDigits(value, command);
    case kToleranceOption: return TakeTolerance(value, command);
    case kToolToleranceOption:
      return TakeLength(value, "tool-tolerance", command.Holes().tool_tolerance);
    case kMinDiameterOption: return TakeLength(value, "min-diameter", command.Holes().min_diameter);
    case kMaxDiameterOption: return TakeLength(value, "max-diameter", command.Holes().max_diameter);
    case kConcentricOption: return TakeConcentric(value, command);
    case kKeepRepeatsOption: command.Holes().keep_repeats = true; break;
    case kPointsOption: command.Holes().points = true; break;
    case kVisibleOnlyOption: command.Holes().visible_only = true; break;
    case kHoleTableOption: command.Holes().hole_table = true; break;
    case kOrderOption: return TakeOrder(value, command);
    case kPreviewOption: return TakePreview(value, command);
    case kEncodingOption: return TakeEncoding(value, command);
    case kJobsOption: return TakeJobs(value, command);
    // Help, version and --show-options only record what to do, the last one given winning. Parsing
    // goes on, so a wrong option after them is still refused.
    case 'h': command.action = CommandLine::Action::kShortHelp; break;
    case kHelpOption: command.action = CommandLine::Action::kHelp; break;
    case kVersionOption: command.action = CommandLine::Action::kVersion; break;
    case kShowOptionsOption: command.action = CommandLine::Action::kShowOptions; break;
    default:
      if (option >= kFirstMachineOption) return TakeMachineOption(option, value, command);
      return std::string();  // getopt_long has said what is wrong
  }
  return std::nullopt;
}

// Options that mean nothing together: a hole table has one line per tool, with columns and an
// order of its own.
Error RefusedCombination(CommandLine& command) {
  // Comes first so that the checks below judge the command as this call leaves it; `holes` is a
  // reference, not a copy.
  if (auto error = FinishMachineOptions(command)) return error;
  const std::optional<HoleListOptions>& holes = command.request.holes;
  // `holes` is tested before its unit because an empty optional must not be dereferenced.
  if (command.drill_job && (!holes || !holes->unit)) {
    return std::string(Translated("--job=drill writes lengths a machine takes: give --units"));
  }
  if (!holes || !holes->hole_table) return std::nullopt;
  if (command.columns_given) {
    return std::string(
        Translated("--hole-table writes the columns tool, diameter and count: give no --columns"));
  }
  if (holes->drill_order) {
    return std::string(
        Translated("--hole-table writes one line per tool, in no drill order: give no "
                   "--order=drill"));
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> OptionNames() {
  std::vector<std::string> names;
  for (const struct option& option : OptionTable()) {
    // The closing row of zeros has a null name, from which no string may be made.
    if (option.name != nullptr) names.push_back(std::string("--") + option.name);
  }
  // Skips the colons, so "o:qh" gives -o, -q and -h after the long names.
  for (const char* letters = kShortOptions; *letters != '\0'; ++letters) {
    if (*letters != ':') names.push_back(std::string("-") + *letters);
  }
  return names;
}

namespace {

// An option as a line of an options file: "--name=value", or "--name".
std::string LineOf(const GivenOption& option) {
  // Finds the long name by the code, so "-o out.csv" becomes "--output=out.csv". The code of -h is
  // in no row of kOptions, since --help has another, so it is written by the last line.
  for (const struct option& row : OptionTable()) {
    if (row.name != nullptr && row.val == option.code) {
      const std::string name = std::string("--") + row.name;
      return row.has_arg == no_argument ? name : name + "=" + option.value;
    }
  }
  return option.code == 'q' ? "--quiet" : "-h";
}

}  // namespace

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& arguments,
                                            CommandLine& command) {
  // getopt_long takes the first word for the program's name and starts reading at the second, so a
  // name is put before the arguments.
  std::vector<std::string> words{"velunor-convert"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<GivenOption> given, options;
  std::vector<std::pair<std::string, bool>> shown;  // each option's line; whether a job's columns
  const OptionGrammar grammar{OptionTable().data(), kShortOptions, kJobOption, kOptionsFileOption};
  if (auto error = ReadOptions(grammar, words, given, &command.sources, "")) return error;
  // TakeOption has no case for --job or --options-file: the options they stand for must have taken
  // their place in `options` before the loop below.
  if (auto error = ExpandedOptions(grammar, given, 0, options)) return error;
  for (const GivenOption& option : options) command.drill_job |= option.where == "--job=drill";
  for (const GivenOption& option : options) {
    // A job's columns are those of its CSV: a machine's file, which has none, takes the job too.
    const bool columns_before = command.columns_given;
    if (auto error = TakeOption(option.code, option.value.c_str(), command)) {
      // A message about an option that came from elsewhere is prefixed with its origin, as in
      // "--job=drill: ...". An empty error is returned untouched, since a prefix would turn
      // "already reported" into a message without a reason.
      if (option.where.empty() || error->empty()) return error;
      return option.where + ": " + *error;
    }
    const bool job_columns = option.where == "--job=drill" && option.code == kColumnsOption;
    // The job's columns stay in force, but they do not count as given by the user. If --columns
    // came earlier the flag was true and stays true; otherwise it returns to false, and the hole
    // table's check on columns lets the job pass.
    if (job_columns) command.columns_given = columns_before;
    // --show-options itself is left out, so that the lines shown, when used as options, convert
    // instead of showing themselves again.
    if (option.code != kShowOptionsOption) shown.push_back({LineOf(option), job_columns});
  }
  // What is shown converts as the command line does: a machine's file takes no columns, and those
  // of a job are none that were given.
  const bool machine = command.request.holes && command.request.holes->format != HoleFormat::kCsv;
  // Has to wait until the loop above is done, because an option after the job may still change the
  // format that decides whether its columns are shown.
  for (const auto& [line, job_columns] : shown) {
    if (!(machine && job_columns)) command.shown_options.push_back(line);
  }
  const CommandLine::Action action = command.action;
  // Help and version need neither a source nor options that fit together, so they skip the checks
  // below.
  if (action != CommandLine::Action::kConvert && action != CommandLine::Action::kShowOptions) {
    return std::nullopt;
  }
  // Only a conversion needs a source; --show-options can do without, but the checks that follow
  // apply to it too.
  if (action == CommandLine::Action::kConvert && command.sources.empty()) {
    return std::string(Translated("no SOURCE given"));
  }
  // One destination cannot hold the results of several sources, and the same goes for the
  // preview's file below.
  if (command.output && command.sources.size() > 1) {
    return std::string(Translated("-o takes one SOURCE only"));
  }
  if (!command.request.preview.empty() && command.sources.size() > 1) {
    return std::string(Translated("--preview takes one SOURCE only"));
  }
  return RefusedCombination(command);
}

}  // namespace velunor
