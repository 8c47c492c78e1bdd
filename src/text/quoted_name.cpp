#include "text/quoted_name.h"

#include <algorithm>
#include <cstdio>

namespace velunor {
namespace {

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// The shell's ANSI-C quoting of one control character.
std::string EscapedControl(char c) {
  static constexpr struct {
    char byte;
    const char* text;
  } kNamed[] = {{'\a', "\\a"}, {'\b', "\\b"}, {'\t', "\\t"}, {'\n', "\\n"},
                {'\v', "\\v"}, {'\f', "\\f"}, {'\r', "\\r"}};
  for (const auto& named : kNamed) {
    if (named.byte == c) return std::string("$'") + named.text + "'";
  }
  char octal[8];
  std::snprintf(octal, sizeof octal, "$'\\%03o'", static_cast<unsigned char>(c));
  return octal;
}

}  // namespace

std::string QuotedName(std::string_view name) {
  if (std::none_of(name.begin(), name.end(), IsControl)) return std::string(name);
  std::string quoted;
  bool in_quotes = false;
  for (const char c : name) {
    if (IsControl(c) == in_quotes) {
      quoted += '\'';
      in_quotes = !in_quotes;
    }
    if (IsControl(c)) {
      quoted += EscapedControl(c);
    } else if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  if (in_quotes) quoted += '\'';
  return quoted;
}

}  // namespace velunor
