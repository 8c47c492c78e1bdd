#include "scan/circle_texts.h"

#include "reader/entity_reader.h"

namespace velunor {
namespace {

// Reads `value` of group `code` into `circle`, as ReadCircle would have at this place: not once
// a value beyond the range has ended the reading.
void ReadValue(CircleEntity& circle, bool& ended, std::int32_t code, std::string_view value) {
  ended = ended || !ReadCircleNumber(circle, code, value);
}

}  // namespace

void CircleTextBatch::Add(std::int32_t code, std::string_view value) {
  if (circles_.size() == 0 || circles_.back().groups_end != UINT32_MAX) {
    circles_.push_back({{}, false, UINT32_MAX});  // a circle being added to
    current_groups_ = static_cast<std::uint32_t>(groups_.size());
    current_text_ = static_cast<std::uint32_t>(text_.size());
  }
  if (circles_.back().ended) return;
  for (std::uint32_t group = current_groups_; group < groups_.size(); ++group) {
    if (groups_[group].code == code) {
      ReadKept();
      if (circles_.back().ended) return;
      break;
    }
  }
  text_.append(value);
  groups_.push_back({static_cast<std::uint32_t>(text_.size()), code});
}

void CircleTextBatch::ReadKept() {
  Circle& circle = circles_.back();
  std::uint32_t at = current_text_;
  for (std::uint32_t group = current_groups_; group < groups_.size(); ++group) {
    const std::string_view value(text_.data() + at, groups_[group].end - at);
    at = groups_[group].end;
    ReadValue(circle.read, circle.ended, groups_[group].code, value);
  }
  groups_.resize(current_groups_);
  text_.resize(current_text_);
}

void CircleTextBatch::EndCircle() {
  if (circles_.size() == 0 || circles_.back().groups_end != UINT32_MAX) {
    circles_.push_back({});  // a circle without a centre or radius value
  }
  circles_.back().groups_end = static_cast<std::uint32_t>(groups_.size());
  current_groups_ = static_cast<std::uint32_t>(groups_.size());
  current_text_ = static_cast<std::uint32_t>(text_.size());
}

void CircleTextBatch::Clear() {
  text_.clear();
  groups_.clear();
  circles_.clear();
  current_groups_ = current_text_ = 0;
}

std::uint64_t CircleTextBatch::Write(CsvWriter& csv) const {
  std::uint64_t written = 0;
  std::uint32_t group = 0, at = 0;
  for (const Circle& kept : circles_) {
    if (kept.groups_end == UINT32_MAX) break;  // cut off: never ended
    CircleEntity circle = kept.read;
    bool ended = kept.ended;
    for (; group < kept.groups_end; ++group) {
      const std::string_view value(text_.data() + at, groups_[group].end - at);
      at = groups_[group].end;
      if (!ended) ReadValue(circle, ended, groups_[group].code, value);
    }
    if (circle.radius != 0) {
      csv.WriteCircle({circle.centre.x, circle.centre.y, circle.centre.z, circle.radius});
      ++written;
    }
  }
  return written;
}

}  // namespace velunor
