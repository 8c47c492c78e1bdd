#include "reader/value_keyword.h"

#include <cstring>

#include "text/ascii_case.h"
#include "text/shift_jis.h"

namespace velunor {
namespace {

bool IsLead(char c) { return IsShiftJisLeadByte(static_cast<unsigned char>(c)); }

// Whether the upper-cased value holds `keyword` at `start`, which is the first byte of a character.
bool MatchesAt(std::string_view value, std::size_t start, std::string_view keyword) {
  bool second_byte = false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    const char c = value[start + i];
    if ((second_byte ? c : UpperAscii(c)) != keyword[i]) return false;
    second_byte = !second_byte && IsLead(c);
  }
  return true;
}

}  // namespace

bool ValueHasKeyword(std::string_view value, std::string_view keyword) {
  if (keyword.size() > value.size()) return false;  // the NUL below only shortens the value
  if (const void* nul = std::memchr(value.data(), '\0', value.size())) {
    value = value.substr(0, static_cast<const char*>(nul) - value.data());
  }
  if (keyword.size() > value.size()) return false;
  const std::size_t last_start = value.size() - keyword.size();
  for (std::size_t start = 0; start <= last_start;) {
    if (MatchesAt(value, start, keyword)) return true;
    start += (IsLead(value[start]) && start + 1 < value.size()) ? 2 : 1;
  }
  return false;
}

}  // namespace velunor
