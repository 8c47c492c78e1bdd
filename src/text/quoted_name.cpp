/*
 * Makes control characters visible in names and texts, sharing one test and one escape table.
 * QuotedName adds shell quoting, while EscapedText only replaces the control characters.
 */
#include "text/quoted_name.h"

#include <algorithm>
#include <cstdio>

namespace velunor {
namespace {

bool IsControl(char c) {
  // As a signed char, a UTF-8 byte from 0x80 up would be negative and pass for a control
  // character.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// The C escape of one control character: \n, or \033 where it has no letter.
std::string ControlEscape(char c) {
  static constexpr struct {
    char byte;
    const char* text;
  } kNamed[] = {{'\a', "\\a"}, {'\b', "\\b"}, {'\t', "\\t"}, {'\n', "\\n"},
                {'\v', "\\v"}, {'\f', "\\f"}, {'\r', "\\r"}};
  for (const auto& named : kNamed) {
    if (named.byte == c) return named.text;
  }
  char octal[8];
  // Three digits at all times, so a digit that follows in the text is not read as part of the
  // escape.
  std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
  return octal;
}

}  // namespace

std::string QuotedName(std::string_view name) {
  if (std::none_of(name.begin(), name.end(), IsControl)) return std::string(name);
  std::string quoted;
  bool in_quotes = false;
  for (const char c : name) {
    // True when the quotes must open or close before `c`: "a", newline, "b" becomes 'a'$'\n''b'.
    if (IsControl(c) == in_quotes) {
      quoted += '\'';
      in_quotes = !in_quotes;
    }
    if (IsControl(c)) {
      quoted += "$'" + ControlEscape(c) + "'";
    } else if (c == '\'') {
      // Closes the quotes, adds an escaped quote and opens them again, so `in_quotes` stays true.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  if (in_quotes) quoted += '\'';
  return quoted;
}

std::string EscapedText(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (IsControl(c)) {
      escaped += ControlEscape(c);
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace velunor
