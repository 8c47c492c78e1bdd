#include "text/layer_patterns.h"

#include <fnmatch.h>
#include <locale.h>

#include "text/ascii_case.h"

namespace velunor {
namespace {

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

}  // namespace

LayerPatterns::LayerPatterns(std::string_view comma_separated) {
  for (std::size_t start = 0; start <= comma_separated.size();) {
    std::size_t end = comma_separated.find(',', start);
    if (end == std::string_view::npos) end = comma_separated.size();
    if (end > start) patterns_.push_back(UpperCased(comma_separated.substr(start, end - start)));
    start = end + 1;
  }
}

bool LayerPatterns::Matches(std::string_view layer) const {
  // Names are UTF-8 whatever the user's locale: "?" matches one character, not one byte.
  static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  const locale_t before = utf8 != static_cast<locale_t>(0) ? ::uselocale(utf8) : nullptr;
  const std::string name = UpperCased(layer);
  bool matches = false;
  for (const std::string& pattern : patterns_) {
    matches = matches || ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
  }
  if (before != nullptr) ::uselocale(before);
  return matches;
}

}  // namespace velunor
