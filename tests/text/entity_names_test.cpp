// Names of entities and blocks, compared as DXF compares them: ASCII letters without case, the
// blanks around a name ignored.

#include "text/entity_names.h"

#include <gtest/gtest.h>

namespace velunor {
namespace {

TEST(NameKey, LettersWithoutCaseAndBlanks) {
  EXPECT_EQ(NameKey("  Bolt m8\t"), "BOLT M8");
  EXPECT_EQ(NameKey("\xC3\xA9t\xC3\xA9"), "\xC3\xA9T\xC3\xA9")
      << "no byte of a character beyond ASCII changes";
  EXPECT_EQ(NameKey("\xE3\x83\x88m8"), "\xE3\x83\x88M8")
      << "after 0x88, which Shift-JIS would take for a lead byte";
  EXPECT_EQ(NameKey(" \t "), "");
}

TEST(NameIs, ComparesAnAsciiNameWithoutCaseAndBlanks) {
  EXPECT_TRUE(NameIs(" circle ", "CIRCLE"));
  EXPECT_TRUE(NameIs("EndBlk", "ENDBLK"));
  EXPECT_FALSE(NameIs("CIRCLES", "CIRCLE"));
  EXPECT_FALSE(NameIs("CIR CLE", "CIRCLE"));
  EXPECT_FALSE(NameIs("", "CIRCLE"));
}

}  // namespace
}  // namespace velunor
