#include "text/entity_names.h"

#include "text/shift_jis.h"

namespace velunor {
namespace {

std::string_view WithoutBlanks(std::string_view value) {
  const std::size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool NameIs(std::string_view value, std::string_view name) {
  const std::string_view trimmed = WithoutBlanks(value);
  if (trimmed.size() != name.size()) return false;
  // An ASCII name has no double-byte character to care about: a lead byte never matches it.
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (UpperAscii(trimmed[i]) != name[i]) return false;
  }
  return true;
}

std::string NameKey(std::string_view value) {
  const std::string_view trimmed = WithoutBlanks(value);
  std::string key(trimmed);
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (IsShiftJisLeadByte(static_cast<unsigned char>(key[i]))) ++i;  // its second byte stays
    else key[i] = UpperAscii(key[i]);
  }
  return key;
}

}  // namespace velunor
