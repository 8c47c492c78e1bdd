#include "text/layer_patterns.h"

#include <fnmatch.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>

namespace velunor {
namespace {

// The end of the bracket expression that starts at `open` (its `]`), or npos when it is not
// closed or names a class that does not exist. As POSIX reads it: a `]` first (after `!` or `^`)
// stands for itself, and `[:`, `[=` and `[.` open an item that only `:]`, `=]` and `.]` close.
std::size_t BracketEnd(std::string_view pattern, std::size_t open) {
  std::size_t at = open + 1;
  if (at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^')) ++at;
  if (at < pattern.size() && pattern[at] == ']') ++at;
  for (; at < pattern.size(); ++at) {
    if (pattern[at] == ']') return at;
    const bool item = pattern[at] == '[' && at + 1 < pattern.size() &&
                      (pattern[at + 1] == ':' || pattern[at + 1] == '=' || pattern[at + 1] == '.');
    if (!item) continue;
    const char kind = pattern[at + 1];
    const std::size_t close = pattern.find(std::string{kind, ']'}, at + 2);
    if (close == std::string_view::npos) return std::string_view::npos;
    const std::string name(pattern.substr(at + 2, close - (at + 2)));
    if (kind == ':' && ::wctype(name.c_str()) == 0) return std::string_view::npos;
    at = close + 1;
  }
  return std::string_view::npos;
}

bool IsWellFormed(std::string_view pattern) {
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (pattern[at] == '\\') {
      if (++at == pattern.size()) return false;
      continue;  // the next character stands for itself
    }
    if (pattern[at] == '[' && (at = BracketEnd(pattern, at)) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// Names are UTF-8 whatever the user's locale: "?" matches one character, not one byte, and the
// letters' cases are Unicode's. This thread reads them so while it lives.
class InUtf8 {
 public:
  InUtf8() : before_(Utf8() != kNone ? ::uselocale(Utf8()) : kNone) {}
  ~InUtf8() {
    if (before_ != kNone) ::uselocale(before_);
  }
  InUtf8(const InUtf8&) = delete;
  InUtf8& operator=(const InUtf8&) = delete;

 private:
  static inline const locale_t kNone = static_cast<locale_t>(0);
  static locale_t Utf8() {
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", kNone);
    return utf8;
  }
  locale_t before_;
};

}  // namespace

LayerPatterns::LayerPatterns(std::string_view comma_separated) {
  for (std::size_t start = 0; start <= comma_separated.size();) {
    std::size_t end = comma_separated.find(',', start);
    if (end == std::string_view::npos) end = comma_separated.size();
    if (end > start) patterns_.emplace_back(comma_separated.substr(start, end - start));
    start = end + 1;
  }
}

bool LayerPatterns::Matches(std::string_view layer) const {
  const InUtf8 utf8;
  const std::string name(layer);
  return std::ranges::any_of(patterns_, [&](const std::string& pattern) {
    return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
  });
}

std::string_view LayerPatterns::Malformed() const {
  const InUtf8 utf8;
  const auto malformed = std::ranges::find_if_not(patterns_, IsWellFormed);
  return malformed == patterns_.end() ? std::string_view() : std::string_view(*malformed);
}

}  // namespace velunor
