/*
 * Cuts paths at their last "/" or "." by searching the text alone, without asking the file system.
 */
#include "text/path_parts.h"

namespace velunor {

std::string NamePart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Keeps the slash, so that this part followed by NamePart gives the whole path again.
std::string FolderPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? std::string_view()
                                                     : path.substr(0, slash + 1));
}

std::string StartingFolder(std::string_view folder_part) {
  if (folder_part.size() > 1 && folder_part.back() == '/') folder_part.remove_suffix(1);
  return std::string(folder_part);
}

std::string PathWithoutExtension(std::string_view path) {
  // Whichever of the two comes last decides: in "my.dir/plan" that is the "/", so nothing is cut.
  const std::size_t last = path.find_last_of("./");
  if (last == std::string_view::npos || path[last] != '.') return std::string(path);
  return std::string(path.substr(0, last));
}

}  // namespace velunor
