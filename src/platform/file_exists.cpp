#include "platform/file_exists.h"

#include <sys/stat.h>

namespace velunor {

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::optional<std::string> ExistingDrawing(const std::string& base) {
  for (const char* extension : {".dxf", ".DXF"}) {
    if (FileExists(base + extension)) return base + extension;
  }
  return std::nullopt;
}

}  // namespace velunor
