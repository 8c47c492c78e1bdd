#ifndef VELUNOR_DRAWING_DRAWING_READER_H_
#define VELUNOR_DRAWING_DRAWING_READER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "csv/hole_sink.h"
#include "entity/entity_reader.h"
#include "reader/dxf_text_reader.h"

namespace velunor {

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
  // Where the current pair starts in the file.
  std::int64_t pair_offset() const { return reader_.pair_offset(); }
  std::string_view value() const { return pair_.value; }
  // True when the current pair is "0" with the value `name`.
  bool At(std::string_view name) const;

  // With an entity's "0" pair current, reads its groups into `entity`, which holds the record of
  // its kind (see EntityNamed and ReadEntity). Leaves the next "0" pair current, or the text ended,
  // or (after a circle's value beyond the range) the pair of that value, which is then of another
  // code. With `text`, also its layer and handle.
  EntityStatus ReadEntity(Entity& entity, EntityText* text = nullptr);

  // With the HEADER section's "2" pair current, reads the section up to its ENDSEC and gives
  // the values of the variables that say how its text is encoded, and its unit.
  struct HeaderVariables {
    std::string acadver;      // $ACADVER, group 1
    std::string dwgcodepage;  // $DWGCODEPAGE, group 3
    DrawingUnits units;       // $INSUNITS and $MEASUREMENT, group 70
  };
  HeaderVariables ReadHeader();

 private:
  DxfTextReader& reader_;
  GroupPair pair_;
  std::int32_t code_ = -1;
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_DRAWING_READER_H_
