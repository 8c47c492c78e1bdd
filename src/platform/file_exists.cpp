/*
 * Finds a drawing by testing the two usual extensions first, and lists the folder only when
 * neither exists.
 */
#include "platform/file_exists.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "text/ascii_case.h"
#include "text/path_parts.h"

namespace velunor {
namespace {

bool IsDxfExtension(std::string_view extension) { return UpperAsciiText(extension) == ".DXF"; }

// Names in the folder of `base` that are its name with ".dxf" in any spelling, sorted.
std::vector<std::string> SpellingsOfDrawing(const std::string& base) {
  const std::string folder = FolderPart(base);
  const std::string name = NamePart(base);
  std::vector<std::string> found;
  std::error_code error;
  // A folder that cannot be opened gives no entries.
  for (const auto& entry :
       std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
    const std::string entry_name = entry.path().filename().string();
    // For "plan", "plan.Dxf" has 4 + 4 bytes; with the length and the name tested first, substr
    // leaves exactly the extension.
    if (entry_name.size() == name.size() + 4 && entry_name.starts_with(name) &&
        IsDxfExtension(std::string_view(entry_name).substr(name.size()))) {
      found.push_back(folder + entry_name);
    }
  }
  // Folders list their names in no fixed order; sorting keeps the choice repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::optional<std::string> ExistingDrawing(const std::string& base) {
  for (const char* extension : {".dxf", ".DXF"}) {
    if (FileExists(base + extension)) return base + extension;
  }
  for (const std::string& path : SpellingsOfDrawing(base)) {
    // A listed spelling may still be a folder or a link to nothing.
    if (FileExists(path)) return path;
  }
  return std::nullopt;
}

}  // namespace velunor
