#ifndef VELUNOR_NUMBERS_COORDINATE_H_
#define VELUNOR_NUMBERS_COORDINATE_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "numbers/power_of_ten.h"

namespace velunor {

// Raised when a value, or a step on the way to it, lies beyond the working format or beyond the
// largest finite double.
class CoordinateOverflow : public std::overflow_error {
 public:
  CoordinateOverflow() : std::overflow_error("coordinate value out of range") {}
};

// v * 10^n in the working format, for any n. n = 0 gives v; n >= 5120 gives +infinity and
// n <= -5120 gives +0, whatever v is. Otherwise v is multiplied (n > 0) or divided (n < 0) in
// turn by P(|n| mod 32) (always, P(0) = 1 included), then by P(32 * ((|n| div 32) mod 16)) and
// P(512 * (|n| div 512)) where those are not P(0), each step rounded. Throws CoordinateOverflow
// when a finite v leaves the working format's range.
Working ScaleByPowerOfTen(Working v, std::int64_t n);

// The double of a DXF value text: an optional sign, digits with an optional "." and fraction,
// and an optional exponent "E" or "e" with an optional sign and at least one digit, after any
// leading spaces. Digits may be missing on both sides of the point ("." and "E5" are 0). Any
// other text, or any byte left over (a trailing blank), gives +0. A NUL byte ends the text.
// Never reads the decimal separator.
// Throws CoordinateOverflow when the digits alone exceed the working format, when the scaled
// value does while its decimal exponent is below 5120, or when the result exceeds the largest
// finite double. A decimal exponent of 5120 or more gives an infinity without error.
double CoordinateOf(std::string_view text);

// The longest text FormatCoordinate writes.
constexpr std::size_t kMaxCoordinateText = 22;
// The room FormatCoordinate needs at `out`: it copies digits in blocks of a fixed size, which may
// reach past the text it writes.
constexpr std::size_t kCoordinateRoom = 48;

// The text of a coordinate: at most 15 significant digits without trailing zeros, plain from
// 0.0001 up to 999999999999999 and otherwise a mantissa, "E" and the exponent; "0" for either
// zero and "INF" for either infinity. `separator` is the decimal separator written.
// Writes a text of at most kMaxCoordinateText bytes at `out`, which must have kCoordinateRoom
// bytes of room, and returns its length; the bytes of the room behind it are left undefined.
std::size_t FormatCoordinate(double x, char separator, char* out);

}  // namespace velunor

#endif  // VELUNOR_NUMBERS_COORDINATE_H_
