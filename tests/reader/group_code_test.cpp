#include "reader/group_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velunor {
namespace {

struct CodeCase {
  std::string text;
  std::int32_t code;
};

const CodeCase kCodeCases[] = {
    // Plain codes as writers align them.
    {"0", 0},
    {"  0", 0},
    {"000", 0},
    {" 10", 10},
    {"10 ", 10},
    {"100", 100},
    {"  8", 8},
    // Signs: a complete negative number keeps its sign, a stopped one loses it.
    {"-10", -10},
    {" -10", -10},
    {"-10 ", 10},
    {"+3", 3},
    {"-", 0},
    {"+", 0},
    {"- 5", 0},
    // Empty and blank lines: no code versus code 0.
    {"", kNoGroupCode},
    {" ", 0},
    {"   ", 0},
    // Bytes that stop the conversion.
    {"\t10", 0},
    {"A", 0},
    {"10\t", 10},
    {"1.5", 1},
    {"0\n", 0},
    {"2x", 2},
    // Hexadecimal forms; no prefix after a sign.
    {"$28", 40},
    {"0x28", 40},
    {"0X28", 40},
    {"x28", 40},
    {"X1f", 31},
    {"$", 0},
    {"0x", 0},
    {"$2G", 2},
    {"-$28", 0},
    {"-0x28", 0},
    {"+$28", 0},
    // NUL ends the text, but only a text with no bytes at all is empty.
    {std::string("12\0"
                 "3",
                 4),
     12},
    {std::string("\0", 1), 0},
    {std::string(" 1\0x", 4), 1},
    // Beyond 32 bits.
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"2147483648", kGroupCodeOutOfRange},
    {"-2147483649", kGroupCodeOutOfRange},
    {"99999999999999999999999", kGroupCodeOutOfRange},
    {"$7FFFFFFF", 2147483647},
    {"$80000000", kGroupCodeOutOfRange},
    {"0x1000000028", kGroupCodeOutOfRange},
    {"4294967306", kGroupCodeOutOfRange},  // 2^32 + 10 must not wrap to 10
};

TEST(GroupCodeOf, LenientConversion) {
  for (const auto& c : kCodeCases) {
    EXPECT_EQ(GroupCodeOf(c.text), c.code) << '"' << c.text << '"';
  }
}

// The inline conversion and the scan's shortcut give what the general conversion gives (which a
// text that holds a NUL takes), for every text of up to four bytes over the bytes that matter to
// the rules.
TEST(GroupCodeOf, FastPathsAgreeWithTheGeneralConversion) {
  const std::string alphabet(" 019-+x$\tA\0", 11);
  std::vector<std::string> texts{""};
  for (std::size_t length = 1; length <= 4; ++length) {
    const std::size_t before = texts.size();
    for (std::size_t i = 0; i < before; ++i) {
      if (texts[i].size() != length - 1) continue;
      for (char c : alphabet) texts.push_back(texts[i] + c);
    }
  }
  for (const auto& c : kCodeCases) texts.push_back(c.text);
  for (const auto& text : texts) {
    EXPECT_EQ(IsGroupCodeZero(text), GroupCodeOf(text) == 0) << '"' << text << '"';
    if (!text.empty()) {
      EXPECT_EQ(GroupCodeOf(text), GroupCodeOf(text + '\0')) << '"' << text << '"';
    }
  }
}

}  // namespace
}  // namespace velunor
