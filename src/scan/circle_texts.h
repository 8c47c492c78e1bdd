#ifndef VELUNOR_SCAN_CIRCLE_TEXTS_H_
#define VELUNOR_SCAN_CIRCLE_TEXTS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "csv/csv_writer.h"

namespace velunor {

// The circles of a stretch of a drawing as texts not yet read (see ReadCircleTexts): the values
// of each circle's centre and radius groups, in file order.
class CircleTextBatch {
 public:
  void Add(std::int32_t code, std::string_view value);
  // Ends the circle whose values were added since the last end.
  void EndCircle() { circle_ends_.push_back(static_cast<std::uint32_t>(groups_.size())); }
  void Clear();
  std::size_t bytes() const { return text_.size(); }

  // Writes the circles of the batch as WriteCirclesAsCsv writes them; returns how many lines.
  // A circle added but not ended is not written.
  std::uint64_t Write(CsvWriter& csv) const;

 private:
  struct Group {
    std::uint32_t end;  // of its value in text_
    std::int32_t code;
  };
  std::string text_;
  std::vector<Group> groups_;
  std::vector<std::uint32_t> circle_ends_;  // in groups_
};

}  // namespace velunor

#endif  // VELUNOR_SCAN_CIRCLE_TEXTS_H_
