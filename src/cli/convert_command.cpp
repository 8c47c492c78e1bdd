#include "cli/convert_command.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/command_line.h"
#include "cli/help_text.h"
#include "cli/jobs.h"
#include "cli/translated.h"
#include "conversion/convert_dxf_to_csv.h"
#include "platform/decimal_separator.h"
#include "platform/processors.h"
#include "platform/replacing_file.h"
#include "platform/system_error.h"
#include "text/ascii_case.h"
#include "text/path_parts.h"
#include "text/quoted_name.h"

namespace velunor {
namespace {

constexpr char kProgram[] = "velunor-convert";

void Say(const std::string& file, const std::string& text) {
  std::fprintf(stderr, "%s: %s: %s\n", kProgram, QuotedName(file).c_str(), text.c_str());
}

// The reason a conversion failed, in the user's language: as the operating system words it where
// it can, else as the engine's message says it.
std::string ReasonOf(const std::exception& error, const CommandLine& command) {
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
    return system->code().message();
  }
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return std::strerror(ENOMEM);
  if (const auto* not_regular = dynamic_cast<const NotRegularFile*>(&error)) {
    const std::string reason = Translated(not_regular->reason());
    const bool is_output = command.output && not_regular->path() == *command.output;
    return is_output ? Formatted(Translated("%s; use -o - for standard output"), reason) : reason;
  }
  if (const auto* problem = dynamic_cast<const FileProblem*>(&error)) {
    return Translated(problem->reason());
  }
  if (const auto* unit = dynamic_cast<const UnitNotKnown*>(&error)) {
    // The code's description and the advice are texts to translate of their own.
    const std::string cause =
        Message(unit->cause(), unit->written(), Translated(unit->code_description()))
            .In(Translated(unit->cause()));
    const bool advice = unit->advice() != nullptr;
    return Formatted(Translated(UnitNotKnown::Format(advice)), cause,
                     advice ? Translated(unit->advice()) : "");
  }
  if (const auto* ours = dynamic_cast<const MessageError*>(&error)) {
    return Translated(ours->message());
  }
  return error.what();
}

// Says why the conversion of `source` failed, naming the file the error is about.
void ReportFailure(const std::exception_ptr& failure, const std::string& source,
                   const CommandLine& command) {
  try {
    std::rethrow_exception(failure);
  } catch (const InPlaceWriteFailed& failed) {
    Say(failed.path(), Formatted(Translated("%s; written in place, as its folder takes no new "
                                            "file, it may be incomplete"),
                                 failed.code().message()));
  } catch (const TemporaryFileLeft& left) {
    ReportFailure(left.cause(), source, command);
    Say(left.path(),
        Formatted(Translated("cannot remove temporary file: %s"), left.code().message()));
  } catch (const std::exception& error) {
    const auto* about = dynamic_cast<const AboutFile*>(&error);
    Say(about != nullptr ? about->path() : source, ReasonOf(error, command));
  }
}

std::string DestinationOf(const std::string& source, const CommandLine& command) {
  if (command.output) return *command.output;
  const HoleFormat format =
      command.request.holes ? command.request.holes->format : HoleFormat::kCsv;
  const char* extension = format == HoleFormat::kGcode      ? ".ngc"
                          : format == HoleFormat::kExcellon ? ".drl"
                                                            : ".csv";
  return source == kStandardStream ? kStandardStream : PathWithoutExtension(source) + extension;
}

// The conversion of `source` as the command asks for it.
Conversion ConvertSource(const std::string& source, const std::string& destination,
                         const CommandLine& command) {
  ConversionRequest request = command.request;
  request.source = source;
  request.destination = destination;
  return Convert(request, {Translated("standard input"), Translated("standard output")});
}

// What a hole list says of its unit: the drawing's (or the one assumed for it), and the one it was
// converted to.
std::string UnitNote(int insunits, const HoleListOptions& holes) {
  const bool assumed = insunits == 0 && holes.assumed_unit;
  const int source = holes.drawing_unit ? holes.drawing_unit->insunits
                     : assumed          ? holes.assumed_unit->insunits
                                        : insunits;
  const std::string drawing_unit =
      holes.drawing_unit ? Formatted(Translated("%s (given)"), Translated(holes.drawing_unit->name))
      : assumed ? Formatted(Translated("%s (assumed)"), Translated(holes.assumed_unit->name))
                : std::string(Translated(DescribeUnitCode(insunits)));
  if (holes.unit && holes.unit->insunits != source) {
    return Formatted(Translated(", %s converted to %s"), drawing_unit,
                     Translated(holes.unit->name));
  }
  return Formatted(Translated(", %s"), drawing_unit);
}

// What the report adds for a drill job: the holes that do not show, and the tools.
std::string DrillJobNote(const DrillJobReport& job) {
  std::string note;
  if (job.hidden > 0) {
    note += Formatted(Translated(", %s of them on layers that are off or frozen"), job.hidden);
  }
  if (job.tools > 0) {
    note +=
        Formatted(Translated(TranslatablePlural(", %s tool", ", %s tools"), job.tools), job.tools);
  }
  return note;
}

// A length of travel to six digits (whole units from a million up), with the unit's short name
// where it is known.
std::string TravelText(double length, const std::optional<LengthUnit>& unit) {
  char text[400];
  std::snprintf(text, sizeof text, length < 1e6 ? "%.6g" : "%.0f", length);
  return unit ? std::string(text) + " " + std::string(unit->option) : std::string(text);
}

// A part's size in the unit written, "W x H unit".
std::string SizeText(double width, double height, const LengthUnit& unit) {
  char text[200];
  std::snprintf(text, sizeof text, "%.3g x %.3g %s", width, height,
                std::string(unit.option).c_str());
  return text;
}

// Where the coordinates start, where it is not the drawing's 0,0: the point, and the extents it
// was found in.
void ReportOrigin(const std::string& source, const DrillJobReport& job) {
  const HoleOrigin& origin = job.origin;
  if (origin.kind == OriginKind::kDrawing) return;
  const std::string unit = job.unit ? " " + std::string(job.unit->option) : "";
  char at[200];
  std::snprintf(at, sizeof at, "%.10g, %.10g%s", origin.x, origin.y, unit.c_str());
  if (!job.drawn_extent) {
    Say(source, Formatted(Translated("origin at %s of the drawing"), at));
    return;
  }
  const Extent2& e = *job.drawn_extent;
  char extents[400];
  std::snprintf(extents, sizeof extents, "%.6g x %.6g%s", e.max_x - e.min_x, e.max_y - e.min_y,
                unit.c_str());
  const char* where = origin.kind == OriginKind::kCenter
                          ? Translated("origin at %s: the center of the extents, %s")
                          : Translated("origin at %s: the lower-left corner of the extents, %s");
  Say(source, Formatted(where, at, extents));
}

// The time that a program's moves take, as hours, minutes and seconds.
void ReportTime(const std::string& source, double minutes, const HoleListOptions& holes) {
  // A program of a part far out at a crawl takes an age, not more than a number holds.
  const auto seconds = static_cast<std::uint64_t>(std::llround(std::min(minutes * 60, 1e15)));
  char time[64];
  if (seconds >= 3600) {
    std::snprintf(time, sizeof time, "%llu h %02llu min",
                  static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60));
  } else {
    std::snprintf(time, sizeof time, "%llu min %02llu s",
                  static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
  }
  char rates[200];
  const std::string unit = holes.unit ? std::string(holes.unit->option) : "";
  std::snprintf(rates, sizeof rates, "%.6g, rapid %.6g %s/min", holes.machining->feed,
                holes.machining->rapid, unit.c_str());
  Say(source, Formatted(Translated("the program takes about %s (feed %s; tool changes not "
                                   "counted)"),
                        time, rates));
}

// Where the unit makes an implausible part, what another unit would make of it.
void WarnOfDoubtfulUnit(const std::string& source, const Conversion& result) {
  const DrillJobReport& job = result.drill_job;
  const UnitDoubt doubt = DoubtOfUnit(job);
  if (doubt == UnitDoubt::kNone) return;
  const DrillJobReport::Extent& e = *job.extent;
  const std::string size = SizeText(e.max_x - e.min_x, e.max_y - e.min_y, *job.unit);
  if (doubt == UnitDoubt::kTooLarge) {
    Say(source, Formatted(Translated("a part of %s: if its lengths are millimetres, give "
                                     "--drawing-units=mm"),
                          size));
    return;
  }
  char largest[64];
  std::snprintf(largest, sizeof largest, "%.3g %s", e.largest,
                std::string(job.unit->option).c_str());
  Say(source, Formatted(Translated("holes of at most %s on a part of %s: if its lengths are inches "
                                   "or centimetres, give --drawing-units=in or cm"),
                        largest, size));
}

// The warnings that stay under -q, as GNU tools keep their warnings: circles that block
// references place, not written without --world; holes drawn otherwise, without --shapes; a unit
// that makes an implausible part.
void WarnOfCirclesNotPlaced(const std::string& source, const Conversion& result) {
  for (const HoleFate fate : {HoleFate::kInBlocks, HoleFate::kWithoutShapes}) {
    if (const std::uint64_t count = result.omitted[fate]; count > 0) {
      Say(source, Formatted(Translated(DescriptionOf(fate).report, count), count));
    }
  }
  WarnOfDoubtfulUnit(source, result);
}

void ReportSuccess(const std::string& source, const std::string& destination,
                   const Conversion& result, const CommandLine& command) {
  const std::optional<HoleListOptions>& holes = command.request.holes;
  const std::string unit = holes && result.insunits
                               ? UnitNote(*result.insunits, *holes) + DrillJobNote(result.drill_job)
                               : "";
  std::fprintf(
      stderr, "%s\n",
      Formatted(Translated(TranslatablePlural("%s -> %s: %s circle%s", "%s -> %s: %s circles%s"),
                           result.circles),
                QuotedName(source), QuotedName(destination), result.circles, unit)
          .c_str());
  if (!command.request.preview.empty()) {
    std::fprintf(stderr, "%s\n",
                 Formatted(Translated("%s -> %s: the preview"), QuotedName(source),
                           QuotedName(command.request.preview))
                     .c_str());
  }
  const DrillJobReport& job = result.drill_job;
  ReportOrigin(source, job);
  if (job.travel && job.travel_as_drawn && result.circles > 0) {
    Say(source, Formatted(Translated("travel %s (as drawn: %s)"), TravelText(*job.travel, job.unit),
                          TravelText(*job.travel_as_drawn, job.unit)));
  }
  if (job.minutes && holes && holes->machining) ReportTime(source, *job.minutes, *holes);
  if (!job.unfitted.empty() && !(holes && holes->skip_unfitted)) {
    Say(source,
        Formatted(Translated("no stock drill fits the holes of %s"), DiametersText(job.unfitted)));
  }
  for (const HoleFateDescription& kind : kReportedFates) {
    const std::uint64_t count = result.omitted[kind.fate];
    if (count > 0) Say(source, Formatted(Translated(kind.report, count), count));
  }
  if (const std::uint64_t concentric = job.concentric; concentric > 0) {
    Say(source, Formatted(Translated(kConcentricNote, concentric), concentric));
  }
  WarnOfDoubtfulUnit(source, result);
  if (!result.found_entities) {
    Say(source, Translated("no ENTITIES section: is this a DXF drawing?"));
  }
}

// The files this call has written, by device and inode: one call never replaces its own result.
class WrittenFiles {
 public:
  bool Contains(const std::string& path) const {
    const auto identity = IdentityOf(path);
    return identity && written_.contains(*identity);
  }
  void Add(const std::string& path) {
    if (const auto identity = IdentityOf(path)) written_.insert(*identity);
  }

 private:
  // The identity of the file at `path`, when there is one.
  static std::optional<std::pair<dev_t, ino_t>> IdentityOf(const std::string& path) {
    struct stat info {};
    if (path == kStandardStream || ::stat(path.c_str(), &info) != 0) return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
  }

  std::set<std::pair<dev_t, ino_t>> written_;
};

// Where a destination will be written, for telling two SOURCEs apart that would write one file:
// the file it names, or while none exists its folder and its name, letters without case (a
// folder may not tell them apart); its links followed as its writing follows them.
std::string PlaceOf(const std::string& given) {
  std::string destination = given;
  try {
    destination = ResolveLinks(given);
  } catch (const std::exception&) {
    // Refused when it is written, with its reason.
  }
  struct stat info {};
  if (::stat(destination.c_str(), &info) == 0) {
    return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  }
  const std::string folder = FolderPart(destination).empty() ? "." : FolderPart(destination);
  // ASCII rules: the user's character set may not be ASCII's.
  const std::string name = UpperAsciiText(NamePart(destination));
  if (::stat(folder.c_str(), &info) != 0) return "path " + destination;
  return "in " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + " " + name;
}

bool ConvertOne(const std::string& source, const CommandLine& command, WrittenFiles& written) {
  const std::string destination = DestinationOf(source, command);
  if (!command.request.preview.empty() &&
      PlaceOf(command.request.preview) == PlaceOf(destination)) {
    Say(command.request.preview, Translated("the preview would replace the CSV: give it a name of "
                                            "its own"));
    return false;
  }
  if (written.Contains(destination)) {
    Say(destination,
        Formatted(Translated("already written by this command; not replaced with the CSV of %s"),
                  QuotedName(source)));
    return false;
  }
  try {
    const Conversion result = ConvertSource(source, destination, command);
    written.Add(destination);
    if (!command.quiet) {
      ReportSuccess(source, destination, result, command);
    } else {
      WarnOfCirclesNotPlaced(source, result);
    }
    return true;
  } catch (...) {
    ReportFailure(std::current_exception(), source, command);
    return false;
  }
}

// Converts every SOURCE, several at a time, each in a process of its own; SOURCEs whose CSVs would
// go to one place are converted one after the other, in order, as without jobs.
bool ConvertInJobs(const CommandLine& command, unsigned jobs, WrittenFiles& written) {
  const std::vector<std::string>& sources = command.sources;
  std::vector<std::size_t> keys;
  std::map<std::string, std::size_t> first_of_place;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    keys.push_back(
        first_of_place.emplace(PlaceOf(DestinationOf(sources[i], command)), i).first->second);
  }
  return RunJobs(
      sources.size(), jobs, keys,
      [&](std::size_t i) { return ConvertOne(sources[i], command, written); },
      [&](std::size_t i, const JobEnd& end) {
        if (end.succeeded) written.Add(DestinationOf(sources[i], command));
        if (end.signal != 0) {
          Say(sources[i], Formatted(Translated("conversion ended by %s"), strsignal(end.signal)));
        }
        if (end.wait_error != 0) {
          Say(sources[i], Formatted(Translated("cannot learn how its conversion ended: %s"),
                                    strerror(end.wait_error)));
        }
      });
}

// Writes `text` to standard output; false, having said why, when it cannot be written.
bool WriteInformation(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  const std::string reason = std::strerror(errno);
  std::fprintf(stderr, "%s: %s\n", kProgram,
               Formatted(Translated("write error: %s"), reason).c_str());
  return false;
}

}  // namespace

int RunConvertCommand(const std::vector<std::string>& arguments) {
  CommandLine command;
  if (const auto error = ParseCommandLine(arguments, command)) {
    if (!error->empty()) std::fprintf(stderr, "%s: %s\n", kProgram, error->c_str());
    std::fprintf(stderr, "%s\n",
                 Formatted(Translated("Try '%s --help' for more information."), kProgram).c_str());
    return 2;
  }
  if (command.action == CommandLine::Action::kHelp) return WriteInformation(HelpText()) ? 0 : 1;
  if (command.action == CommandLine::Action::kShortHelp) {
    return WriteInformation(ShortHelpText()) ? 0 : 1;
  }
  if (command.action == CommandLine::Action::kShowOptions) {
    std::string lines;
    for (const std::string& option : command.shown_options) lines += option + "\n";
    return WriteInformation(lines) ? 0 : 1;
  }
  if (command.action == CommandLine::Action::kVersion) {
    return WriteInformation(std::string(kProgram) + " (VELUNOR) " + VELUNOR_VERSION + "\n" +
                            Translated("Written by the VELUNOR developers.") + "\n")
               ? 0
               : 1;
  }
  // A closed pipe on standard output is a write error of that conversion, not a silent death.
  ::signal(SIGPIPE, SIG_IGN);
  command.request.separator = command.separator.value_or(DecimalSeparator());
  WrittenFiles written;
  if (command.jobs == 0) command.jobs = ProcessorsThisProcessMayUse();
  const unsigned jobs = command.jobs;
  // A large drawing is converted on as many threads as there are jobs.
  command.request.split.threads = jobs;
  // Counted with -q too: the warning of circles not placed stays.
  command.request.counts_block_circles = true;
  command.request.translate = [](const Message& message) { return Translated(message); };
  // Standard input and output are one stream each: conversions that use them go one by one.
  const bool streams = command.output || std::find(command.sources.begin(), command.sources.end(),
                                                   kStandardStream) != command.sources.end();
  if (jobs > 1 && command.sources.size() > 1 && !streams) {
    return ConvertInJobs(command, jobs, written) ? 0 : 1;
  }
  bool all_converted = true;
  for (const auto& source : command.sources) {
    all_converted &= ConvertOne(source, command, written);
  }
  return all_converted ? 0 : 1;
}

}  // namespace velunor
