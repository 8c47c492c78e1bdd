#include "scan/circle_texts.h"

#include "reader/entity_reader.h"

namespace velunor {

void CircleTextBatch::Add(std::int32_t code, std::string_view value) {
  text_.append(value);
  groups_.push_back({static_cast<std::uint32_t>(text_.size()), code});
}

void CircleTextBatch::Clear() {
  text_.clear();
  groups_.clear();
  circle_ends_.clear();
}

std::uint64_t CircleTextBatch::Write(CsvWriter& csv) const {
  std::uint64_t written = 0;
  std::uint32_t group = 0, at = 0;
  for (const std::uint32_t end : circle_ends_) {
    CircleEntity circle;
    bool reading = true;  // until a value beyond the range ends the circle
    for (; group < end; ++group) {
      const std::string_view value(text_.data() + at, groups_[group].end - at);
      at = groups_[group].end;
      reading = reading && ReadCircleNumber(circle, groups_[group].code, value);
    }
    if (circle.radius != 0) {
      csv.WriteCircle({circle.centre.x, circle.centre.y, circle.centre.z, circle.radius});
      ++written;
    }
  }
  return written;
}

}  // namespace velunor
