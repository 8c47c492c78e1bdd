#ifndef VELUNOR_DRAWING_OUTLINE_ENTITY_H_
#define VELUNOR_DRAWING_OUTLINE_ENTITY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drawing/outline_geometry.h"
#include "numbers/coordinate.h"

// What one entity of the drawing draws in the preview's outline, from its groups as written.
namespace velunor {

// The groups of one entity, as written.
class Groups {
 public:
  void Clear() { pairs_.clear(); }
  std::size_t size() const { return pairs_.size(); }
  void Add(std::int32_t code, std::string_view value) { pairs_.emplace_back(code, value); }

  // The last value of `code` as a number; `otherwise` where it has none. Throws CoordinateOverflow.
  double Number(std::int32_t code, double otherwise = 0) const {
    for (auto at = pairs_.rbegin(); at != pairs_.rend(); ++at) {
      if (at->first == code) return CoordinateOf(at->second);
    }
    return otherwise;
  }
  std::vector<double> Numbers(std::int32_t code) const {
    std::vector<double> numbers;
    for (const auto& [c, value] : pairs_) {
      if (c == code) numbers.push_back(CoordinateOf(value));
    }
    return numbers;
  }
  Vector3 Point(std::int32_t code, Vector3 otherwise = {}) const {
    return {Number(code, otherwise.x), Number(code + 10, otherwise.y),
            Number(code + 20, otherwise.z)};
  }
  std::string Text(std::int32_t code) const {
    for (auto at = pairs_.rbegin(); at != pairs_.rend(); ++at) {
      if (at->first == code) return at->second;
    }
    return {};
  }
  const std::vector<std::pair<std::int32_t, std::string>>& pairs() const { return pairs_; }

 private:
  std::vector<std::pair<std::int32_t, std::string>> pairs_;
};

// What a drawing's entity draws, in the coordinates of the space it stands in.
struct Drawn {
  std::vector<Stroke> strokes;
  struct Text {
    Vector3 at;
    double height = 0;
    double degrees = 0;
    std::string text;
  };
  std::optional<Text> text;
  std::optional<std::pair<Vector3, double>> circle;  // a CIRCLE's centre and radius, in the world
};

// The strokes and the text of an entity of `type` with these groups; nothing for the kinds that
// draw nothing here.
Drawn DrawnBy(std::string_view type, const Groups& g);

}  // namespace velunor

#endif  // VELUNOR_DRAWING_OUTLINE_ENTITY_H_
