// velunor-convert: the command-line converter, for batch work and scripts.

#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "cli/user_language.h"
#include "platform/large_blocks.h"

int main(int argc, char** argv) {
  velunor::GiveLargeBlocksBack();
  velunor::SpeakTheUsersLanguage();
  return velunor::RunConvertCommand(std::vector<std::string>(argv + 1, argv + argc));
}
