#include "cli/user_language.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <string>

#include "cli/translated.h"
#include "text/path_parts.h"

namespace velunor {
namespace {

// The folder of this program's own file, wherever it was installed or built.
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return ".";
  path.resize(static_cast<std::size_t>(length));
  return FolderPart(path);
}

}  // namespace

void SpeakTheUsersLanguage() {
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  // Installed in bin/ beside share/locale/, and so is the build tree.
  ::bindtextdomain(kTextDomain, (ProgramFolder() + "../share/locale").c_str());
}

}  // namespace velunor
