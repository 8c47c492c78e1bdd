/*
 * Collects circle values as raw text and turns them into numbers when the batch is written, or
 * earlier when a group code repeats within a circle. Add opens a circle at its first value, and
 * EndCircle closes it by recording where its groups stop. The texts lie end to end in one string,
 * so a value starts where the one before it ends. Write walks circles, groups and text in step and
 * leaves the batch unchanged.
 */
#include "scan/circle_texts.h"

#include "entity/entity_reader.h"

namespace velunor {
namespace {

// Reads `value` of group `code` into `circle`, as ReadCircle would have at this place: not once
// a value beyond the range has ended the reading.
void ReadValue(CircleEntity& circle, bool& ended, std::int32_t code, std::string_view value) {
  ended = ended || !ReadCircleNumber(circle, code, value);
}

}  // namespace

void CircleTextBatch::Add(std::int32_t code, std::string_view value) {
  if (circles_.empty() || circles_.back().groups_end != kOpen) {
    circles_.push_back({kOpen, -1});
    current_groups_ = static_cast<std::uint32_t>(groups_.size());
    current_text_ = static_cast<std::uint32_t>(text_.size());
  }
  const std::int32_t read = circles_.back().read_already;
  if (read >= 0 && read_already_[read].ended) return;
  // With codes 10, 20 and 40 kept, a second 10 makes ReadKept turn those three into numbers and
  // drop their texts; the new 10 is then the only text kept, unless a kept value ended the
  // reading.
  for (std::uint32_t group = current_groups_; group < groups_.size(); ++group) {
    if (groups_[group].code != code) continue;
    ReadKept();
    if (read_already_[circles_.back().read_already].ended) return;
    break;
  }
  text_.append(value);
  groups_.push_back({static_cast<std::uint32_t>(text_.size()), code});
}

void CircleTextBatch::ReadKept() {
  Circle& circle = circles_.back();
  if (circle.read_already < 0) {
    circle.read_already = static_cast<std::int32_t>(read_already_.size());
    read_already_.push_back({});
  }
  // Bound after the push_back above, which may move the vector's elements.
  ReadAlready& read = read_already_[circle.read_already];
  std::uint32_t at = current_text_;
  for (std::uint32_t group = current_groups_; group < groups_.size(); ++group) {
    const std::string_view value(text_.data() + at, groups_[group].end - at);
    at = groups_[group].end;
    ReadValue(read.read, read.ended, groups_[group].code, value);
  }
  // Cuts back only to the current circle's start, so the offsets of ended circles stay valid.
  groups_.resize(current_groups_);
  text_.resize(current_text_);
}

void CircleTextBatch::EndCircle() {
  if (circles_.empty() || circles_.back().groups_end != kOpen) {
    circles_.push_back({kOpen, -1});  // a circle without a centre or radius value
  }
  // Circles of 4 and 3 kept groups get the ends 4 and 7; one without values repeats the end before
  // it.
  circles_.back().groups_end = static_cast<std::uint32_t>(groups_.size());
  current_groups_ = static_cast<std::uint32_t>(groups_.size());
  current_text_ = static_cast<std::uint32_t>(text_.size());
}

void CircleTextBatch::Clear() {
  text_.clear();
  groups_.clear();
  circles_.clear();
  read_already_.clear();
  current_groups_ = current_text_ = 0;
}

std::uint64_t CircleTextBatch::Write(CsvWriter& csv) const {
  std::uint64_t written = 0;
  std::uint32_t group = 0, at = 0;
  for (const Circle& kept : circles_) {
    if (kept.groups_end == kOpen) break;  // cut off: never ended
    CircleEntity circle;
    bool ended = false;
    if (kept.read_already >= 0) {
      circle = read_already_[kept.read_already].read;
      ended = read_already_[kept.read_already].ended;
    }
    for (; group < kept.groups_end; ++group) {
      const std::string_view value(text_.data() + at, groups_[group].end - at);
      // Moves on even when the value is not read, or the next circle's texts would be cut at the
      // wrong place.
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
