#include "text/layer_patterns.h"

#include <gtest/gtest.h>

namespace velunor {
namespace {

// A pattern that fnmatch would silently read otherwise than written is named, so that the user is
// told instead of getting an empty list.
TEST(LayerPatterns, NamesTheFirstMalformedPattern) {
  const struct {
    const char* patterns;
    const char* malformed;  // empty: every pattern is well formed
  } cases[] = {
      {"*hole*,[pt]*,?", ""},
      {"[]]x,[!]]x,[^a-],\\*,a\\[", ""},
      {"[[:digit:]][[:upper:]][[=a=]][[.-.]]", ""},
      {"ok,[", "["},
      {"[a-", "[a-"},
      {"[]", "[]"},
      {"x\\", "x\\"},
      {"[[:digits:]]", "[[:digits:]]"},
      {"[[:digit:]", "[[:digit:]"},
      {"[[:digit]]", "[[:digit]]"},
      {"a,[b,c\\", "[b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LayerPatterns(c.patterns).Malformed(), c.malformed) << c.patterns;
  }
}

}  // namespace
}  // namespace velunor
