#ifndef VELUNOR_READER_PAIR_BOUNDARY_H_
#define VELUNOR_READER_PAIR_BOUNDARY_H_

#include <cstddef>
#include <optional>
#include <string_view>

namespace velunor {

// Where a pair surely starts in bytes taken from the middle of a drawing, for a thread that
// reads a part of it: in a well-formed file every code line is a group code (blanks, a sign and
// up to six digits) and so a line that is one, followed by a line that is not one, must be a
// code line. `before` is the byte before `bytes` ('\n' at the start of the text). Returns the
// offset in `bytes` of the first such line whose next line ends within `bytes`, or nothing where
// there is none, or where Ctrl-Z ends the text first. In a malformed file the answer may be
// wrong: the caller checks it against where the part before really ends.
std::optional<std::size_t> FirstPairStart(char before, std::string_view bytes);

}  // namespace velunor

#endif  // VELUNOR_READER_PAIR_BOUNDARY_H_
