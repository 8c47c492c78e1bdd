#ifndef VELUNOR_CONVERSION_CIRCLE_READER_H_
#define VELUNOR_CONVERSION_CIRCLE_READER_H_

#include "conversion/dxf_text_reader.h"

namespace velunor {

// Centre and radius of one circle, as they stand in the file.
struct CircleRecord {
  double x = 0;
  double y = 0;
  double z = 0;
  double r = 0;
};

// Reads the groups of one CIRCLE entity, from the pair after its "  0 / CIRCLE" pair up to the
// next code-0 pair or the end of the text, and leaves the pair that ended it in `pair`.
// Groups 10, 20, 30 and 40 with a non-empty value set X, Y, Z and R (a later group overwrites an
// earlier one; a malformed value gives 0); all other groups are skipped. A value beyond the
// double range ends the circle quietly with the fields read so far, the pair of that value
// current, and the floating-point state cleared. A read error is not quiet: it is thrown, and
// fails the conversion.
CircleRecord ReadCircle(DxfTextReader& reader, GroupPair& pair);

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_CIRCLE_READER_H_
