// velunor-convert: the command-line converter, for batch work and scripts.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "conversion/convert_dxf_to_csv.h"
#include "conversion/decimal_separator.h"
#include "conversion/dxf_text_reader.h"
#include "platform/path_parts.h"
#include "platform/system_error.h"

namespace velunor {
namespace {

constexpr char kProgram[] = "velunor-convert";
constexpr char kStandardStream[] = "-";

// The reason a conversion failed, as the operating system words it where it can.
std::string ReasonOf(const std::exception& error, const CommandLine& command) {
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) return system->code().message();
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Cannot allocate memory";
  if (const auto* not_regular = dynamic_cast<const NotRegularFile*>(&error)) {
    if (!command.output || not_regular->path() != *command.output) return "not a regular file";
    return std::string(error.what()) + "; use -o - for standard output";
  }
  return error.what();
}

std::string DestinationOf(const std::string& source, const CommandLine& command) {
  if (command.output) return *command.output;
  return source == kStandardStream ? kStandardStream : PathWithoutExtension(source) + ".csv";
}

Conversion Convert(const std::string& source, const std::string& destination, char separator, CircleScan scan) {
  DxfTextReader reader;
  if (source == kStandardStream) {
    reader.Open(UniqueFd(::dup(STDIN_FILENO)), "standard input");
  } else {
    reader.Open(source);
  }
  if (destination == kStandardStream) {
    return WriteCsvToDescriptor(reader, STDOUT_FILENO, "standard output", separator, scan);
  }
  return ConvertDxfFile(reader, destination, separator, scan);
}

bool ConvertOne(const std::string& source, const CommandLine& command, char separator) {
  const std::string destination = DestinationOf(source, command);
  try {
    const Conversion result = Convert(source, destination, separator,
                                      command.world ? CircleScan::kWorld : CircleScan::kFlat);
    if (command.quiet) return true;
    std::fprintf(stderr, "%s -> %s: %llu circles\n", source.c_str(), destination.c_str(),
                 static_cast<unsigned long long>(result.circles));
    for (const std::string& omission : DescribeOmissions(result.omitted)) {
      std::fprintf(stderr, "%s: %s: %s\n", kProgram, source.c_str(), omission.c_str());
    }
    return true;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, source.c_str(), ReasonOf(error, command).c_str());
    return false;
  }
}

int Run(const std::vector<std::string>& arguments) {
  CommandLine command;
  if (const auto error = ParseCommandLine(arguments, command)) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, error->c_str(), kProgram);
    return 2;
  }
  if (command.action == CommandLine::Action::kHelp) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (command.action == CommandLine::Action::kVersion) {
    std::printf("%s (VELUNOR) %s\nWritten by the VELUNOR developers.\n", kProgram, VELUNOR_VERSION);
    return 0;
  }
  // A closed pipe on standard output is a write error of that conversion, not a silent death.
  ::signal(SIGPIPE, SIG_IGN);
  const char separator = command.separator.value_or(DecimalSeparator());
  bool all_converted = true;
  for (const auto& source : command.sources) all_converted &= ConvertOne(source, command, separator);
  return all_converted ? 0 : 1;
}

}  // namespace
}  // namespace velunor

int main(int argc, char** argv) {
  return velunor::Run(std::vector<std::string>(argv + 1, argv + argc));
}
