/*
 * Turns the options of a machine's output into checked settings in two stages. TakeMachineOption
 * runs for one option at a time, parses its value and stores it in the CommandLine, where a later
 * option overwrites an earlier one. FinishMachineOptions has to run after the last of them,
 * because its defaults and limits depend on the format and the unit, which may come in any order.
 * An empty Error means success, and the first failure is returned at once with its message.
 */
#include "cli/machine_options.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cli/command_line.h"
#include "cli/translated.h"
#include "numbers/decimal_rounding.h"
#include "text/ascii_case.h"
#include "text/entity_names.h"
#include "text/quoted_name.h"

namespace velunor {
namespace {

// The order counts: TakeMachineOption takes the range from kDepthOption to kRetractModeOption as
// the machining options, which need a G-code program. A new machining option belongs inside that
// range, any other outside it.
enum MachineOption : int {
  kFormatOption = kFirstMachineOption,
  kGcodeOption,
  kDepthOption,
  kFeedOption,
  kRetractOption,
  kClearanceOption,
  kPeckOption,
  kDwellOption,
  kSpindleOption,
  kRapidOption,
  kToolChangeOption,
  kRetractModeOption,
  kOriginOption,
  kDrillsOption,
  kDrillToleranceOption,
  kUnfittedOption,
};

// The most stock drills: a shop's rack, not a catalogue.
constexpr std::size_t kMostDrills = 10'000;

// One of `names` (letters in any case), as its place among them; none for another text.
std::optional<std::size_t> Choice(std::string_view value,
                                  std::initializer_list<std::string_view> names) {
  // Both sides are put in upper case, so "GCode" among csv, gcode, excellon gives 1. Callers cast
  // this place to an enum or compare it with 1, so the order of `names` has to follow the
  // enumerators.
  const std::string upper = UpperAsciiText(value);
  std::size_t at = 0;
  for (const std::string_view name : names) {
    if (UpperAsciiText(name) == upper) return at;
    ++at;
  }
  return std::nullopt;
}

// The value is escaped before it enters the message, while `choices` goes in as it stands,
// untranslated, since it lists words to be typed.
Error Invalid(const char* option, std::string_view value, const char* choices) {
  return Formatted(Translated("invalid --%s '%s': it must be %s"), option, EscapedText(value),
                   choices);
}

Error TakeFormat(std::string_view value, CommandLine& command) {
  const auto format = Choice(value, {"csv", "gcode", "excellon"});
  if (!format) return Invalid("format", value, "csv, gcode or excellon");
  HoleListOptions& holes = command.Holes();
  holes.format = static_cast<HoleFormat>(*format);
  // A machine's file takes the holes tool by tool, in a short path.
  if (holes.format != HoleFormat::kCsv) holes.drill_order = true;
  return std::nullopt;
}

// Naming a controller also selects the G-code format, so --gcode=grbl needs no --format. Of
// --format and --gcode the one read last decides the format: --gcode=fanuc followed by
// --format=csv ends as CSV, with the dialect still stored.
Error TakeDialect(std::string_view value, CommandLine& command) {
  const auto dialect = Choice(value, {"linuxcnc", "fanuc", "grbl"});
  if (!dialect) return Invalid("gcode", value, "linuxcnc, fanuc or grbl");
  command.machine.dialect = static_cast<GcodeDialect>(*dialect);
  return TakeFormat("gcode", command);
}

Error TakeToolChange(std::string_view value, CommandLine& command) {
  const auto change = Choice(value, {"m6", "pause", "none"});
  if (!change) return Invalid("tool-change", value, "m6, pause or none");
  command.machine.tool_change = static_cast<ToolChange>(*change);
  return std::nullopt;
}

Error TakeRetractMode(std::string_view value, CommandLine& command) {
  const auto mode = Choice(value, {"g98", "g99"});
  if (!mode) return Invalid("retract-mode", value, "g98 or g99");
  // Place 1 is g99; g98 stores false, which differs from an option not given but matches the
  // default in MachiningOf.
  command.machine.retract_to_r = *mode == 1;
  return std::nullopt;
}

Error TakeOrigin(std::string_view value, CommandLine& command) {
  HoleOrigin& origin = command.Holes().origin;
  // The names are tried first; another text must be a point. Choosing a name also sets the
  // coordinates to 0, so nothing stays of a point given earlier.
  if (const auto kind = Choice(value, {"drawing", "lower-left", "center"})) {
    origin = {static_cast<OriginKind>(*kind), 0, 0};
    return std::nullopt;
  }
  // The split is at the first comma: "10,-5.5" gives 10 and -5.5. In "1,2,3" the second part is
  // "2,3", which NumberOf refuses for its comma. Without a comma both numbers stay empty and the
  // value is refused below.
  const std::size_t comma = value.find(',');
  const std::optional<double> x = comma == std::string_view::npos
                                      ? std::nullopt
                                      : NumberOf(WithoutBlanks(value.substr(0, comma)));
  const std::optional<double> y = comma == std::string_view::npos
                                      ? std::nullopt
                                      : NumberOf(WithoutBlanks(value.substr(comma + 1)));
  if (!x || !y) return Invalid("origin", value, "drawing, lower-left, center or X,Y");
  origin = {OriginKind::kPoint, *x, *y};
  return std::nullopt;
}

// Each item of `list`: separated by commas or line ends, '#' starting a comment to the end of its
// line, blanks (and the CR of a CR LF) around it left out.
template <typename Take>
Error EachItem(std::string_view list, Take take) {
  // "3, 4.5 # spare" and then "6" on the next line yield 3, 4.5 and 6. The first error from `take`
  // ends the walk, and items already taken stay taken.
  for (std::size_t line_start = 0; line_start < list.size();) {
    std::size_t line_end = list.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = list.size();
    std::string_view line = list.substr(line_start, line_end - line_start);
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    line_start = line_end + 1;
    // The bound is inclusive so that the text after a last comma, even an empty one, is still
    // visited; `start` then becomes size + 1 and ends the loop. Empty items are skipped, so
    // "3,,6," is the same as "3,6".
    for (std::size_t start = 0; start <= line.size();) {
      std::size_t end = line.find(',', start);
      if (end == std::string_view::npos) end = line.size();
      std::string_view item = line.substr(start, end - start);
      if (!item.empty() && item.back() == '\r') item.remove_suffix(1);
      start = end + 1;
      item = WithoutBlanks(item);
      if (item.empty()) continue;
      if (auto error = take(item)) return error;
    }
  }
  return std::nullopt;
}

// The diameters of `list` (EachItem), ascending, each once.
Error TakeDrillList(std::string_view list, const std::string& source, std::vector<double>& drills) {
  Error error = EachItem(list, [&](std::string_view item) -> Error {
    // LengthOf lets 0 through, as other options may be 0, so a drill of 0 is refused here.
    const std::optional<double> drill = LengthOf(item);
    if (!drill || *drill == 0) {
      return Formatted(Translated("invalid drill '%s' in %s: it must be a diameter, more than 0"),
                       EscapedText(item), source);
    }
    drills.push_back(*drill);
    // The limit counts items as they are read, before repeats are removed, so the vector never
    // grows beyond one more than the limit.
    if (drills.size() > kMostDrills) {
      return Formatted(Translated("more than %s drills in %s"), kMostDrills, source);
    }
    return std::nullopt;
  });
  if (error) return error;
  // Sorting has to come first, since std::unique drops only equal neighbours: 6, 3, 3 becomes 3,
  // 3, 6 and then 3, 6. Only exactly equal values count as one drill.
  std::ranges::sort(drills);
  drills.erase(std::unique(drills.begin(), drills.end()), drills.end());
  // A list of nothing but blanks, commas or comments gets here without an error from any item.
  if (drills.empty()) return Formatted(Translated("no drill in %s"), source);
  return std::nullopt;
}

Error TakeDrills(std::string_view value, CommandLine& command) {
  std::vector<double>& drills = command.Holes().drills;
  // A later --drills replaces the earlier list and does not add to it.
  drills.clear();
  // A value that begins with '@' names a file holding the list; any other value is the list
  // itself. An empty value goes on to TakeDrillList, which refuses it as having no drill.
  if (value.empty() || value[0] != '@') return TakeDrillList(value, "--drills", drills);
  const std::string path(value.substr(1));
  std::string text;
  if (auto error = ReadOptionsText(path, text)) return error;
  return TakeDrillList(text, QuotedName(path), drills);
}

Error TakeUnfitted(std::string_view value, CommandLine& command) {
  const auto choice = Choice(value, {"refuse", "skip"});
  if (!choice) return Invalid("unfitted", value, "refuse or skip");
  command.Holes().skip_unfitted = *choice == 1;
  return std::nullopt;
}

}  // namespace

// Built at the first call and kept for the life of the program. It has no closing row of zeros,
// which getopt_long needs, so these rows have to be joined to a table that ends with one.
const std::vector<struct option>& MachineOptionTable() {
  static const std::vector<struct option> table = {
      {"format", required_argument, nullptr, kFormatOption},
      {"gcode", required_argument, nullptr, kGcodeOption},
      {"depth", required_argument, nullptr, kDepthOption},
      {"feed", required_argument, nullptr, kFeedOption},
      {"retract", required_argument, nullptr, kRetractOption},
      {"clearance", required_argument, nullptr, kClearanceOption},
      {"peck", required_argument, nullptr, kPeckOption},
      {"dwell", required_argument, nullptr, kDwellOption},
      {"spindle", required_argument, nullptr, kSpindleOption},
      {"rapid", required_argument, nullptr, kRapidOption},
      {"tool-change", required_argument, nullptr, kToolChangeOption},
      {"retract-mode", required_argument, nullptr, kRetractModeOption},
      {"origin", required_argument, nullptr, kOriginOption},
      {"drills", required_argument, nullptr, kDrillsOption},
      {"drill-tolerance", required_argument, nullptr, kDrillToleranceOption},
      {"unfitted", required_argument, nullptr, kUnfittedOption},
  };
  return table;
}

Error TakeMachineOption(int code, std::string_view value, CommandLine& command) {
  MachineOptionsGiven& m = command.machine;
  // The first option of the machining, for the refusal where no program is written.
  if (code >= kDepthOption && code <= kRetractModeOption && m.first_machining.empty()) {
    // The name is looked up before the value is parsed. The view stays valid because the table's
    // names are string literals.
    for (const struct option& row : MachineOptionTable()) {
      if (row.val == code) m.first_machining = row.name;
    }
  }
  switch (code) {
    case kFormatOption: return TakeFormat(value, command);
    case kGcodeOption: return TakeDialect(value, command);
    // TakeLength accepts 0 for each of these. Which of them must be more than 0 is settled in
    // MachiningOf, once the unit, and with it the number of decimals, is known.
    case kDepthOption: return TakeLength(value, "depth", m.depth);
    case kFeedOption: return TakeLength(value, "feed", m.feed);
    case kRetractOption: return TakeLength(value, "retract", m.retract);
    case kClearanceOption: return TakeLength(value, "clearance", m.clearance);
    case kPeckOption: return TakeLength(value, "peck", m.peck);
    case kDwellOption: return TakeLength(value, "dwell", m.dwell);
    case kSpindleOption: return TakeLength(value, "spindle", m.spindle);
    case kRapidOption: return TakeLength(value, "rapid", m.rapid);
    case kToolChangeOption: return TakeToolChange(value, command);
    case kRetractModeOption: return TakeRetractMode(value, command);
    case kOriginOption: return TakeOrigin(value, command);
    case kDrillsOption: return TakeDrills(value, command);
    case kDrillToleranceOption:
      return TakeLength(value, "drill-tolerance", command.Holes().drill_tolerance);
    case kUnfittedOption: return TakeUnfitted(value, command);
    // A code that is none of these is an error with an empty text, not a success.
    default: return std::string();
  }
}

namespace {

// What a machine's file cannot carry: columns, a hole table, a unit other than mm or in.
Error RefusedForAMachine(const CommandLine& command, const HoleListOptions& holes) {
  // FinishMachineOptions has already let CSV go, so a format that is not G-code is Excellon here.
  const bool gcode = holes.format == HoleFormat::kGcode;
  const char* format = gcode ? "--format=gcode" : "--format=excellon";
  if (command.columns_given || holes.hole_table) {
    return Formatted(Translated("%s writes a machine's file: give no --columns and no "
                                "--hole-table"),
                     format);
  }
  // In DXF's unit codes 1 is inches and 4 is millimetres. A missing unit is refused too, and
  // FinishMachineOptions relies on that when it reads the unit afterwards.
  if (!holes.unit || (holes.unit->insunits != 1 && holes.unit->insunits != 4)) {
    return Formatted(Translated("%s writes millimetres or inches: give --units=mm or --units=in"),
                     format);
  }
  return std::nullopt;
}

// A length of the machining that must be more than 0 at the program's decimals.
Error MoreThanZero(const std::optional<double>& value, const char* option, int decimals) {
  // The rounded value is tested, as a small length could become 0 in the program: 0.0004 is
  // refused at 3 decimals but passes at 4. An option not given passes.
  if (value && !(RoundToDecimals(*value, decimals) > 0)) {
    return Formatted(Translated("--%s must be more than 0"), option);
  }
  return std::nullopt;
}

// The machining of a G-code program from the options given and the defaults of its unit.
Error MachiningOf(const MachineOptionsGiven& given, bool inches, Machining& m) {
  // Lengths are judged at 4 decimals in inches and 3 in millimetres.
  const int decimals = inches ? 4 : 3;
  if (!given.depth)
    return std::string(Translated("--format=gcode needs --depth, the holes' depth"));
  if (!given.feed) return std::string(Translated("--format=gcode needs --feed, the drilling feed"));
  // The first pair spells out its type and the others follow it. The checks run in this order, so
  // a program with several bad values is told of the depth first.
  for (const auto& [value, option] : {std::pair{given.depth, "depth"},
                                      {given.feed, "feed"},
                                      {given.peck, "peck"},
                                      {given.rapid, "rapid"}}) {
    if (auto error = MoreThanZero(value, option, decimals)) return error;
  }
  // Turns per minute are whole.
  if (auto error = MoreThanZero(given.spindle, "spindle", 0)) return error;
  m.dialect = given.dialect.value_or(GcodeDialect::kLinuxCnc);
  m.depth = *given.depth;
  m.feed = *given.feed;
  m.retract = given.retract.value_or(inches ? 0.1 : 2);
  // The default clearance rises with the R plane: in millimetres --retract=15 alone gives a
  // clearance of 15, not 10. So the check below can fail only for a clearance that was given, such
  // as 1 with the default R plane of 2.
  m.clearance = given.clearance.value_or(std::max(inches ? 0.5 : 10, m.retract));
  m.rapid = given.rapid.value_or(inches ? 200 : 5000);
  if (m.clearance < m.retract) {
    return std::string(Translated("--clearance must be at or above the R plane of --retract"));
  }
  if (given.peck && given.dwell) {
    return std::string(Translated("give --peck or --dwell, not both: a peck cycle has no dwell"));
  }
  if (given.peck && *given.peck > m.depth) {
    return std::string(Translated("--peck must be at most --depth"));
  }
  // The pecks are counted from the R plane to the bottom of the hole: retract 2, depth 20 and peck
  // 0.5 make 44. The division relies on the loop above having refused a peck of 0.
  if (given.peck && (m.retract + m.depth) / *given.peck > kMostPecks) {
    return Formatted(Translated("--peck makes more than %s pecks of a hole"), kMostPecks);
  }
  m.peck = given.peck;
  m.dwell = given.dwell;
  m.spindle = given.spindle;
  const bool grbl = m.dialect == GcodeDialect::kGrbl;
  // Without --tool-change, GRBL gets a pause and the other dialects M6; a given choice wins for
  // each dialect.
  m.tool_change = given.tool_change.value_or(grbl ? ToolChange::kPause : ToolChange::kM6);
  m.retract_to_r = given.retract_to_r.value_or(false);
  return std::nullopt;
}

}  // namespace

Error FinishMachineOptions(CommandLine& command) {
  std::optional<HoleListOptions>& holes = command.request.holes;
  const bool gcode = holes && holes->format == HoleFormat::kGcode;
  // This comes before the return for CSV, so that --feed without a G-code format is refused and
  // not silently ignored. Excellon is refused here as well.
  if (!gcode && !command.machine.first_machining.empty()) {
    return Formatted(Translated("--%s is for a G-code program: give --format=gcode"),
                     std::string(command.machine.first_machining));
  }
  if (!holes || holes->format == HoleFormat::kCsv) return std::nullopt;
  // It must precede MachiningOf, since the unit read below is known to be present only after this
  // check.
  if (auto error = RefusedForAMachine(command, *holes)) return error;
  if (!gcode) return std::nullopt;
  // Filled apart and stored only on success, so a refused command leaves the request's machining
  // as it was.
  Machining machining;
  if (auto error = MachiningOf(command.machine, holes->unit->insunits == 1, machining)) {
    return error;
  }
  holes->machining = machining;
  return std::nullopt;
}

}  // namespace velunor
