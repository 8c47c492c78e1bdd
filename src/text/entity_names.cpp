#include "text/entity_names.h"

#include "text/ascii_case.h"

namespace velunor {

std::string_view WithoutBlanks(std::string_view value) {
  const std::size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

bool NameIs(std::string_view value, std::string_view name) {
  const std::string_view trimmed = WithoutBlanks(value);
  if (trimmed.size() != name.size()) return false;
  // An ASCII name has no multi-byte character to care about: no byte of one matches it.
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (UpperAscii(trimmed[i]) != name[i]) return false;
  }
  return true;
}

std::string NameKey(std::string_view decoded_name) {
  return UpperAsciiText(WithoutBlanks(decoded_name));
}

}  // namespace velunor
