/*
 * Replaces each --job and --options-file by the options it stands for, and keeps with each option
 * the place it came from for later messages. ExpandedOptions gets the lines from OptionsOfJob or
 * OptionsOfFile, parses them one by one with ReadOptions and then calls itself on the result, so a
 * file may name further files or jobs. The order is kept, with the replacements standing where the
 * replaced option stood. ReadOptions works through getopt_long's global variables, so two calls
 * must not overlap.
 */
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

// The name must match exactly, letter case included. Lines are appended, so what `lines` already
// holds stays.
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
    // Blank and comment lines count too, so the number in a message is the line's number in the
    // file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = WithoutBlanks(line);
    // A '#' starts a comment only at the beginning of a line; further on it is part of the option.
    if (line.empty() || line[0] == '#') continue;
    const std::string where = QuotedName(path) + ":" + std::to_string(number);
    // getopt_long takes a lone "-" as a plain word and "--" as the end of the options, so both are
    // refused here.
    if (line[0] != '-' || line == "-" || line == "--") {
      return Formatted(Translated("%s: '%s' is not an option"), where, EscapedText(line));
    }
    lines.push_back({where, std::string(line)});
  }
  return std::nullopt;
}

// `words` is taken by value because getopt_long needs writable pointers into it. It must not be
// empty: the program's name comes first, and back() needs an element.
Error ReadOptions(const OptionGrammar& grammar, std::vector<std::string> words,
                  std::vector<GivenOption>& options, std::vector<std::string>* sources,
                  const std::string& where) {
  // getopt_long reorders the vector it is given, and names the program by its first element.
  const std::string last = words.back();
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  optind = 0;  // a fresh start, also for a second call
  opterr = where.empty() ? 1 : 0;
  // The leading ':' makes getopt_long return ':' for a missing value and '?' for an unknown
  // option, which lets the messages below tell them apart.
  const std::string short_options =
      where.empty() ? std::string(grammar.short_options) : std::string(":") + grammar.short_options;
  for (int code; (code = ::getopt_long(argc, argv.data(), short_options.c_str(), grammar.table,
                                       nullptr)) != -1;) {
    if (where.empty() && (code == '?' || code == ':')) return std::string();
    if (code == '?' || code == ':') {
      return Formatted(code == ':' ? Translated("%s: '%s' needs a value: write it as --NAME=VALUE")
                                   : Translated("%s: '%s' is not an option"),
                       where, EscapedText(last));
    }
    // The value is copied, since optarg may point into `words`, which ends with this call. An
    // option without a value gets an empty text.
    options.push_back({code, optarg != nullptr ? optarg : "", where});
  }
  if (sources != nullptr) {
    // getopt_long has by now moved the words that are no options to the end, from optind on.
    sources->assign(argv.begin() + optind, argv.begin() + argc);
  } else if (optind < argc) {
    return Formatted(Translated("%s: '%s' is not an option"), where, EscapedText(last));
  }
  return std::nullopt;
}

Error ExpandedOptions(const OptionGrammar& grammar, const std::vector<GivenOption>& given,
                      int depth, std::vector<GivenOption>& options) {
  for (const GivenOption& option : given) {
    if (option.code != grammar.job && option.code != grammar.options_file) {
      options.push_back(option);
      continue;
    }
    // Starting from depth 0, eight levels are expanded and a ninth is refused, which also ends a
    // file that names itself. A job counts as a level like a file.
    if (depth >= kDeepestOptionsFiles) {
      return Formatted(Translated("options files name one another more than %s deep"),
                       kDeepestOptionsFiles);
    }
    std::vector<OptionLine> lines;
    Error error = option.code == grammar.job ? OptionsOfJob(option.value, lines)
                                             : OptionsOfFile(option.value, lines);
    std::vector<GivenOption> inner;
    for (const OptionLine& line : lines) {
      // The whole line is one word: "--depth=5" is read as an option with its value, while
      // "--depth 5" is not split and is refused. After the first error the remaining lines are
      // passed over.
      if (!error)
        error = ReadOptions(grammar, {"velunor-convert", line.text}, inner, nullptr, line.where);
    }
    // The inner options go straight into `options`, so after an error it may hold a part of them.
    if (!error) error = ExpandedOptions(grammar, inner, depth + 1, options);
    if (error) return error;
  }
  return std::nullopt;
}

}  // namespace velunor
