#include "cli/option_sources.h"

#include "cli/translated.h"
#include "text/entity_names.h"
#include "text/quoted_name.h"

namespace velunor {
namespace {

// The drill job that a shop wants of a part drawing: every hole the part shows, as placed, in a
// short path tool by tool, with the columns a machinist checks, numbers with a point whatever the
// locale, and of holes that share a centre (a counterbore drawn round its hole) the innermost.
constexpr std::string_view kDrillJob[] = {
    "--world",
    "--shapes",
    "--order=drill",
    "--columns=tool,x,y,d,layer",
    "--decimal-separator=.",
    "--concentric=innermost",
};

}  // namespace

Error OptionsOfJob(std::string_view name, std::vector<OptionLine>& lines) {
  if (name != "drill") {
    return Formatted(Translated("invalid --job '%s': it must be drill"), EscapedText(name));
  }
  for (const std::string_view option : kDrillJob) {
    lines.push_back({"--job=drill", std::string(option)});
  }
  return std::nullopt;
}

Error OptionsOfFile(const std::string& path, std::vector<OptionLine>& lines) {
  std::string text;
  if (auto error = ReadOptionsText(path, text)) return error;
  std::size_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = WithoutBlanks(line);
    if (line.empty() || line[0] == '#') continue;
    const std::string where = QuotedName(path) + ":" + std::to_string(number);
    if (line[0] != '-' || line == "-" || line == "--") {
      return Formatted(Translated("%s: '%s' is not an option"), where, EscapedText(line));
    }
    lines.push_back({where, std::string(line)});
  }
  return std::nullopt;
}

}  // namespace velunor
