#ifndef VELUNOR_TEXT_LAYER_PATTERNS_H_
#define VELUNOR_TEXT_LAYER_PATTERNS_H_

#include <string>
#include <string_view>
#include <vector>

namespace velunor {

// Shell patterns for layer names (`*`, `?`, `[...]`, as fnmatch takes them), separated by commas.
// A name matches when one pattern does; ASCII letters match without case, as DXF compares layer
// names. Names and patterns are UTF-8 text.
class LayerPatterns {
 public:
  LayerPatterns() = default;
  explicit LayerPatterns(std::string_view comma_separated);

  bool empty() const { return patterns_.empty(); }
  bool Matches(std::string_view layer) const;

 private:
  std::vector<std::string> patterns_;  // upper-cased
};

}  // namespace velunor

#endif  // VELUNOR_TEXT_LAYER_PATTERNS_H_
