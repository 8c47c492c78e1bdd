#ifndef VELUNOR_READER_ENTITY_READER_H_
#define VELUNOR_READER_ENTITY_READER_H_

#include "reader/dxf_text_reader.h"

namespace velunor {

// Centre and radius of one circle, as they stand in the file.
struct CircleRecord {
  double x = 0;
  double y = 0;
  double z = 0;
  double r = 0;
};

// Everything that a conversion takes from the groups of one CIRCLE entity.
struct CircleGroups {
  CircleRecord circle;                   // groups 10, 20, 30 and 40
  double extrusion[3] = {0, 0, 1};       // groups 210, 220 and 230
  bool paper_space = false;              // group 67 is 1
  bool beyond_range = false;             // a value beyond the double range was met
  bool at_next_entity = false;           // the pair left current is the next entity's code-0 pair
};

// Reads the groups of one CIRCLE entity, from the pair after its "  0 / CIRCLE" pair up to the
// next code-0 pair or the end of the text, and leaves the pair that ended it in `pair`.
// Groups 10, 20, 30 and 40 with a non-empty value set X, Y, Z and R (a later group overwrites an
// earlier one; a malformed value gives 0); so do 210, 220, 230 and 67 their fields; all other
// groups are skipped. A value of 10, 20, 30 or 40 beyond the double range ends the circle quietly
// with the fields read so far and the pair of that value current; one of the other groups leaves
// its field as it was. Either way `beyond_range` is set and the floating-point state cleared. A
// read error is not quiet: it is thrown, and fails the conversion.
CircleGroups ReadCircleGroups(DxfTextReader& reader, GroupPair& pair);

// The centre and radius alone, as the window's conversion writes them.
inline CircleRecord ReadCircle(DxfTextReader& reader, GroupPair& pair) { return ReadCircleGroups(reader, pair).circle; }

}  // namespace velunor

#endif  // VELUNOR_READER_ENTITY_READER_H_
