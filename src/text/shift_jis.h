#ifndef VELUNOR_TEXT_SHIFT_JIS_H_
#define VELUNOR_TEXT_SHIFT_JIS_H_

namespace velunor {

// Code page 932 (Shift-JIS): a lead byte takes the byte after it as the second half of one
// double-byte character. The second byte may be any value, ASCII letters and "\" included.
constexpr bool IsShiftJisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace velunor

#endif  // VELUNOR_TEXT_SHIFT_JIS_H_
