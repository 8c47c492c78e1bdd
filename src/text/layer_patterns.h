#ifndef VELUNOR_TEXT_LAYER_PATTERNS_H_
#define VELUNOR_TEXT_LAYER_PATTERNS_H_

#include <string>
#include <string_view>
#include <vector>

namespace velunor {

// Shell patterns for layer names (`*`, `?`, `[...]`, as fnmatch takes them), separated by commas.
// A name matches when one pattern does; letters match without case, as DXF compares layer names,
// and classes such as `[[:digit:]]` keep their meaning. Names and patterns are UTF-8 text.
class LayerPatterns {
 public:
  LayerPatterns() = default;
  explicit LayerPatterns(std::string_view comma_separated);

  bool empty() const { return patterns_.empty(); }
  bool Matches(std::string_view layer) const;
  // The first pattern that fnmatch would not read as written: a `[` without its `]`, a class
  // that is not one (`[[:digits:]]`), or a `\` at the end. Empty when there is none.
  std::string_view Malformed() const;

 private:
  std::vector<std::string> patterns_;
};

}  // namespace velunor

#endif  // VELUNOR_TEXT_LAYER_PATTERNS_H_
