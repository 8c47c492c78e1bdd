#include "reader/value_keyword.h"

#include <gtest/gtest.h>

#include <string>

namespace velunor {
namespace {

struct KeywordCase {
  std::string value;
  const char* keyword;
  bool found;
};

const KeywordCase kKeywordCases[] = {
    {"CIRCLE", "CIRCLE", true},
    {"circle", "CIRCLE", true},
    {"Circle", "CIRCLE", true},
    {"XCIRCLE", "CIRCLE", true},
    {"MY_ENTITIES", "ENTITIES", true},
    {"CIRCL", "CIRCLE", false},
    {"ARC", "CIRCLE", false},
    {"", "EOF", false},
    {" eof ", "EOF", true},
    {std::string("CIR\0CLE", 7), "CIRCLE", false},
    {std::string("EOF\0", 4), "EOF", true},
    // 0x83 0x43 is one double-byte character whose second byte is "C".
    {"\x83"
     "CIRCLE",
     "CIRCLE", false},
    {"\x83"
     "cIRCLE",
     "CIRCLE", false},
    {"\x83\x43"
     "CIRCLE",
     "CIRCLE", true},
    {"\x83\x43IRCLE", "CIRCLE", false},
    {"\xE0"
     "EOF",
     "EOF", false},
    {"\xFC"
     "eof",
     "EOF", false},
    // Half-width katakana (0xA1-0xDF) and 0x80, 0xA0, 0xFD-0xFF are single bytes.
    {"\xB1"
     "EOF",
     "EOF", true},
    {"\xA0"
     "EOF",
     "EOF", true},
    {"\xFD"
     "EOF",
     "EOF", true},
    // A lead byte as the last byte has nothing to pair with.
    {"EOF\x81", "EOF", true},
    // 層 (0x91 0x77): its second byte is "w" and stays lower case.
    {"\x91wEOF", "EOF", true},
    {"\x91"
     "eof",
     "EOF", false},
};

TEST(ValueHasKeyword, UpperCasesAndSearchesByCodePage932) {
  for (const auto& c : kKeywordCases) {
    EXPECT_EQ(ValueHasKeyword(c.value, c.keyword), c.found)
        << '"' << c.value << "\" / " << c.keyword;
  }
}

}  // namespace
}  // namespace velunor
