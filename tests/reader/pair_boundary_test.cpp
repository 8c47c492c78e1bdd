// Where a part of a drawing surely starts a pair, from the bytes at its start.

#include "reader/pair_boundary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velunor {
namespace {

// A line followed by something that cannot be a code must itself be a code. In " 70\n0\n
// 0\nTEXT\n" the first three lines all look like codes, and only TEXT settles which one is: the
// line right before it, at offset 4 + 2 = 6.
TEST(FirstPairStart, FindsACodeLineByTheValueAfterIt) {
  const std::optional<std::size_t> none;
  const struct {
    const char* what;
    // The byte just ahead of `bytes`. After 'R' the text begins inside a line, so its first piece
    // cannot count as a line.
    char before;
    std::string bytes;
    // Offset into `bytes`, empty when no complete line settles the question.
    std::optional<std::size_t> start;
  } cases[] = {
      {"at a line start", '\n', "  0\nCIRCLE\n", 0},
      {"in the middle of a line", 'R', "CLE\n  0\nLINE\n", 4},
      {"after a CR whose LF is ours", '\r', "\n 10\n1.5\n", 1},
      {"after a CR alone", '\r', " 10\r1.5\r 20", 0},
      {"values that look like codes are passed", '\n', " 70\n0\n  0\nTEXT\n", 6},
      {"a value line first", '\n', "1.5\n 20\n2.5\n", 4},
      {"a sign and blanks", '\n', " -1 \nx\n", 0},
      {"more than six digits is a value", '\n', "1234567\nabc\n", none},
      {"a Ctrl-Z ends the text", '\n', "1\n\x1A  0\nEOF\n", none},
      {"after the text's Ctrl-Z", '\x1A', "  0\nEOF\n", none},
      {"the next line not whole", '\n', " 10\n1.5", none},
      {"a CR at the end: its LF not known", '\n', " 10\n1.5\r", none},
      {"only codes", '\n', "0\n1\n2\n3\n", none},
      {"nothing", '\n', "", none},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstPairStart(c.before, c.bytes), c.start) << c.what;
}

}  // namespace
}  // namespace velunor
