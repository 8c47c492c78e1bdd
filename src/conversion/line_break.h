#ifndef VELUNOR_CONVERSION_LINE_BREAK_H_
#define VELUNOR_CONVERSION_LINE_BREAK_H_

#include <emmintrin.h>

namespace velunor {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfText = '\x1A';  // Ctrl-Z

// The first CR, LF or Ctrl-Z in [p, end), or end when there is none. Compares sixteen bytes at a
// time, so it may load up to 15 bytes past `end`: the buffer must have that much slack behind it.
inline const char* FindLineBreak(const char* p, const char* end) {
  const __m128i cr = _mm_set1_epi8(kCarriageReturn);
  const __m128i lf = _mm_set1_epi8(kLineFeed);
  const __m128i sub = _mm_set1_epi8(kEndOfText);
  for (; p < end; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                      _mm_cmpeq_epi8(bytes, sub));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) {
      const char* hit = p + __builtin_ctz(mask);
      return hit < end ? hit : end;
    }
  }
  return end;
}

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_LINE_BREAK_H_
