#ifndef VELUNOR_TEXT_PATH_PARTS_H_
#define VELUNOR_TEXT_PATH_PARTS_H_

#include <string>
#include <string_view>

namespace velunor {

// Parts of a path with "/" as the one delimiter. Paths are UTF-8 bytes, in which "/" and "."
// are never part of a multi-byte character.

// Everything after the last "/"; the whole path when there is none.
std::string NamePart(std::string_view path);

// Everything up to and including the last "/"; empty when there is none.
std::string FolderPart(std::string_view path);

// The folder a file dialog starts in: the folder part without its final "/", except the root
// "/" itself, which stays.
std::string StartingFolder(std::string_view folder_part);

// The path without its last extension: cut before the last "." when no "/" follows it;
// otherwise (no ".", or the last "." lies in a folder name) the path stays whole.
// "site.plan.dxf" gives "site.plan"; "my.dir/plan" stays as it is.
std::string PathWithoutExtension(std::string_view path);

}  // namespace velunor

#endif  // VELUNOR_TEXT_PATH_PARTS_H_
