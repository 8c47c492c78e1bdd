#ifndef VELUNOR_SCAN_CIRCLE_TEXTS_H_
#define VELUNOR_SCAN_CIRCLE_TEXTS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "csv/csv_writer.h"
#include "entity/entity_records.h"

namespace velunor {

// The circles of a stretch of a drawing as texts not yet read (see ReadCircleTexts): the values
// of each circle's centre and radius groups, in file order. A circle keeps at most one text of
// each group: when a group comes again, the texts kept so far are read at once, in order, as
// ReadCircle would have read them (so a circle of endless groups takes no more memory than one
// of four).
class CircleTextBatch {
 public:
  void Add(std::int32_t code, std::string_view value);
  // Ends the circle whose values were added since the last end.
  void EndCircle();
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
  // What a circle's texts start from where a group came again: the values read already, and
  // whether a value beyond the range ended the reading.
  struct ReadAlready {
    CircleEntity read;
    bool ended = false;
  };
  struct Circle {
    std::uint32_t groups_end;   // in groups_; kOpen while it is being added to
    std::int32_t read_already;  // in read_already_, or -1
  };
  static constexpr std::uint32_t kOpen = UINT32_MAX;
  // Reads the texts of the current circle kept so far into its values.
  void ReadKept();

  std::string text_;
  std::vector<Group> groups_;
  std::vector<Circle> circles_;  // the last one may be being added to
  std::vector<ReadAlready> read_already_;
  std::uint32_t current_groups_ = 0;  // where the current circle's texts start in groups_
  std::uint32_t current_text_ = 0;    // and in text_
};

}  // namespace velunor

#endif  // VELUNOR_SCAN_CIRCLE_TEXTS_H_
