#ifndef VELUNOR_DRAWING_DRAWING_READER_H_
#define VELUNOR_DRAWING_DRAWING_READER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "reader/dxf_text_reader.h"
#include "drawing/block_table.h"

namespace velunor {

// An entity as read, with what decides whether it is placed at all.
template <typename Entity>
struct EntityRead {
  Entity entity;
  bool paper_space = false;   // group 67 is 1
  bool beyond_range = false;  // a value beyond the double range: the entity is left out
};

// Reads a drawing as sections and entities, over the group pairs of a DxfTextReader. A section
// is "0/SECTION" followed by "2/NAME", up to "0/ENDSEC"; an entity is its "0/TYPE" pair and the
// groups up to the next code-0 pair. Names are compared with NameIs.
class DrawingReader {
 public:
  explicit DrawingReader(DxfTextReader& reader) : reader_(reader) {}

  // Reads the next pair. False, with nothing read, when the text has ended.
  bool Next();
  // Reads on to the next pair of code 0, passing the others. False when the text ends first.
  bool NextOfCodeZero();
  std::int32_t code() const { return code_; }
  std::string_view value() const { return pair_.value; }
  // True when the current pair is "0" with the value `name`.
  bool At(std::string_view name) const;

  // With an entity's "0" pair current, read its groups. Numbers are read with CoordinateOf; an
  // empty value leaves the field as it was. A circle is read as the window's conversion reads it
  // (see ReadCircleGroups), and may leave the pair of a value beyond the range current; the
  // others leave the next "0" pair current (or the text ended).
  EntityRead<CircleEntity> ReadCircle();
  EntityRead<InsertEntity> ReadInsert();
  // A BLOCK entity's name (group 2) and base point (10, 20, 30).
  EntityRead<Vector3> ReadBlockStart(std::string& name);

 private:
  // Calls `take(code, value)` for each group of the entity, up to the next "0" pair.
  template <typename Take>
  void ReadGroups(Take take) {
    while (Next() && code_ != 0) take(code_, pair_.value);
  }

  DxfTextReader& reader_;
  GroupPair pair_;
  std::int32_t code_ = -1;
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_DRAWING_READER_H_
