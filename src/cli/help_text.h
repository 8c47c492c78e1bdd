#ifndef VELUNOR_CLI_HELP_TEXT_H_
#define VELUNOR_CLI_HELP_TEXT_H_

#include <string>

namespace velunor {

// The text of --help, in the user's language; it ends with where to report bugs.
std::string HelpText();
// The short help of -h, in the user's language: a line for each option, in groups.
std::string ShortHelpText();

}  // namespace velunor

#endif  // VELUNOR_CLI_HELP_TEXT_H_
