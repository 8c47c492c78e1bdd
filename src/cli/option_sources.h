#ifndef VELUNOR_CLI_OPTION_SOURCES_H_
#define VELUNOR_CLI_OPTION_SOURCES_H_

#include <getopt.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/option_values.h"

namespace velunor {

// A line of options that stands for others: where it comes from ("FILE:3", "--job=drill") for
// the messages about it, and its text, one option.
struct OptionLine {
  std::string where;
  std::string text;
};

// How deep options files may name one another: a file that names itself ends there.
inline constexpr int kDeepestOptionsFiles = 8;

// The options that `--job=NAME` stands for; a usage error for a job that is not known.
Error OptionsOfJob(std::string_view name, std::vector<OptionLine>& lines);

// The options of the file `path`: one a line, blanks around it and lines of '#' comments left
// out. A usage error where it cannot be read, is more than 1 MiB, or a line is no option (it
// does not begin with '-').
Error OptionsOfFile(const std::string& path, std::vector<OptionLine>& lines);

// An option as getopt_long gives it, with where it came from ("--job=drill", "FILE:3"; empty:
// the command line).
struct GivenOption {
  int code;
  std::string value;
  std::string where;
};

// The options that getopt_long takes: its table (ended by a row of zeros), its short options, and
// the codes of --job and --options-file.
struct OptionGrammar {
  const struct option* table;
  const char* short_options;
  int job;
  int options_file;
};

// getopt_long over `words` (the program's name first): their options in order, and where
// `sources` is given the words that are none. With `where`, the words are a line of an options
// file or a job: getopt_long says nothing, and the error names the line, which must be one
// option.
Error ReadOptions(const OptionGrammar& grammar, std::vector<std::string> words,
                  std::vector<GivenOption>& options, std::vector<std::string>* sources,
                  const std::string& where);

// The options of `given` with each --job and --options-file replaced by the options it stands
// for, to kDeepestOptionsFiles files deep (`depth`: how deep `given` is).
Error ExpandedOptions(const OptionGrammar& grammar, const std::vector<GivenOption>& given,
                      int depth, std::vector<GivenOption>& options);

}  // namespace velunor

#endif  // VELUNOR_CLI_OPTION_SOURCES_H_
