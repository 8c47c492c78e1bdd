#ifndef VELUNOR_CLI_OPTION_SOURCES_H_
#define VELUNOR_CLI_OPTION_SOURCES_H_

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

}  // namespace velunor

#endif  // VELUNOR_CLI_OPTION_SOURCES_H_
