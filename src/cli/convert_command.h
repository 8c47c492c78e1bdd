#ifndef VELUNOR_CLI_CONVERT_COMMAND_H_
#define VELUNOR_CLI_CONVERT_COMMAND_H_

#include <string>
#include <vector>

namespace velunor {

// Runs velunor-convert with `arguments` (argv[0] excluded): converts, reports on standard error,
// and returns the exit status: 0 when every SOURCE converted, 1 when one failed, 2 for a usage
// error.
int RunConvertCommand(const std::vector<std::string>& arguments);

}  // namespace velunor

#endif  // VELUNOR_CLI_CONVERT_COMMAND_H_
