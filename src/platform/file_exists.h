#ifndef VELUNOR_PLATFORM_FILE_EXISTS_H_
#define VELUNOR_PLATFORM_FILE_EXISTS_H_

#include <optional>
#include <string>

namespace velunor {

// True when an entry that is not a folder exists at `path` (following symbolic links).
bool FileExists(const std::string& path);

// The source drawing of a path without extension: `base` + ".dxf" when that file exists, else
// `base` + ".DXF" when that one does, else the first (in byte order) of the other spellings of
// the extension that exists, such as ".Dxf" (file systems here tell upper from lower case, and
// the open dialog lists them all); none when there is none.
std::optional<std::string> ExistingDrawing(const std::string& base);

}  // namespace velunor

#endif  // VELUNOR_PLATFORM_FILE_EXISTS_H_
