/*
 * Checks how a path is cut into name, folder and extension, with one table of paths run through
 * each function. StartingFolder is given the result of FolderPart, so its column checks the two
 * together. None of the paths is made on disk: the expected values follow from the text alone.
 */
#include "text/path_parts.h"

#include <gtest/gtest.h>

namespace velunor {
namespace {

struct PathCase {
  const char* path;
  const char* name;
  const char* folder;
  // The folder without its closing slash, but the root keeps it: "/out/" gives "/out", "/plan.dxf"
  // gives "/".
  const char* starting_folder;
  // A point in a folder does not count, so "/my.dir/plan" stays whole; a leading point does, so
  // ".hidden" becomes empty.
  const char* without_extension;
};

constexpr PathCase kPathCases[] = {
    {"/drawings/plan", "plan", "/drawings/", "/drawings", "/drawings/plan"},
    {"/drawings/plan.dxf", "plan.dxf", "/drawings/", "/drawings", "/drawings/plan"},
    {"/drawings/site.plan.dxf", "site.plan.dxf", "/drawings/", "/drawings", "/drawings/site.plan"},
    {"/drawings/PLAN.DXF", "PLAN.DXF", "/drawings/", "/drawings", "/drawings/PLAN"},
    {"/my.dir/plan", "plan", "/my.dir/", "/my.dir", "/my.dir/plan"},
    {"/my.dir/", "", "/my.dir/", "/my.dir", "/my.dir/"},
    {"/out/", "", "/out/", "/out", "/out/"},
    {"/plan.dxf", "plan.dxf", "/", "/", "/plan"},
    {"/", "", "/", "/", "/"},
    {"plan.dxf", "plan.dxf", "", "", "plan"},
    {"plan", "plan", "", "", "plan"},
    {"", "", "", "", ""},
    {".hidden", ".hidden", "", "", ""},
    {"/drawings/.dxf", ".dxf", "/drawings/", "/drawings", "/drawings/"},
    {"/drawings/plan.", "plan.", "/drawings/", "/drawings", "/drawings/plan"},
    {"/図面/平面図.dxf", "平面図.dxf", "/図面/", "/図面", "/図面/平面図"},
    {"/データ.v2/図面", "図面", "/データ.v2/", "/データ.v2", "/データ.v2/図面"},
    {"relative/dir/plan.dxf", "plan.dxf", "relative/dir/", "relative/dir", "relative/dir/plan"},
};

TEST(PathParts, SplitAtTheLastSlashAndTheLastPointAfterIt) {
  for (const auto& c : kPathCases) {
    EXPECT_EQ(NamePart(c.path), c.name) << c.path;
    EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(StartingFolder(FolderPart(c.path)), c.starting_folder) << c.path;
    EXPECT_EQ(PathWithoutExtension(c.path), c.without_extension) << c.path;
  }
}

}  // namespace
}  // namespace velunor
