#ifndef VELUNOR_CONVERSION_LINE_BREAK_H_
#define VELUNOR_CONVERSION_LINE_BREAK_H_

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace velunor {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfText = '\x1A';  // Ctrl-Z

// Bytes one block of BreakMask covers.
constexpr std::size_t kBreakBlock = 64;

// One bit for each of the 64 bytes at `p` that is CR, LF or Ctrl-Z, bit i for p[i]. Reads all 64
// bytes, so a buffer needs that much slack behind its data.
inline std::uint64_t BreakMask(const char* p) {
  const __m128i cr = _mm_set1_epi8(kCarriageReturn);
  const __m128i lf = _mm_set1_epi8(kLineFeed);
  const __m128i sub = _mm_set1_epi8(kEndOfText);
  std::uint64_t mask = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                      _mm_cmpeq_epi8(bytes, sub));
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * i);
  }
  return mask;
}

// The bits of the first `count` bytes of a block.
inline std::uint64_t LowBits(std::size_t count) {
  return count >= kBreakBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_LINE_BREAK_H_
