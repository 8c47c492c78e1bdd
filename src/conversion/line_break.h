#ifndef VELUNOR_CONVERSION_LINE_BREAK_H_
#define VELUNOR_CONVERSION_LINE_BREAK_H_

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace velunor {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfText = '\x1A';  // Ctrl-Z

// Bytes one block of TerminatorMask covers.
constexpr std::size_t kBreakBlock = 64;

// One bit for each byte of the 64 at `p` that ends a line: every CR, every Ctrl-Z, and every LF
// that does not follow a CR (the LF of CR LF belongs to the CR's line end). `after_cr` tells
// whether the byte before p[0] is a CR. Bit i stands for p[i]. Reads all 64 bytes, so a buffer
// needs that much slack behind its data.
inline std::uint64_t TerminatorMask(const char* p, bool after_cr) {
  const __m128i cr = _mm_set1_epi8(kCarriageReturn);
  const __m128i lf = _mm_set1_epi8(kLineFeed);
  const __m128i sub = _mm_set1_epi8(kEndOfText);
  std::uint64_t cr_bits = 0;
  std::uint64_t lf_bits = 0;
  std::uint64_t sub_bits = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const auto bits = [&](__m128i wanted) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))))
             << (16 * i);
    };
    cr_bits |= bits(cr);
    lf_bits |= bits(lf);
    sub_bits |= bits(sub);
  }
  const std::uint64_t after_cr_bits = (cr_bits << 1) | (after_cr ? 1 : 0);
  return cr_bits | sub_bits | (lf_bits & ~after_cr_bits);
}

// The bits of the first `count` bytes of a block.
inline std::uint64_t LowBits(std::size_t count) {
  return count >= kBreakBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_LINE_BREAK_H_
