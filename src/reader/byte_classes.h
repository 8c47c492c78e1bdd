#ifndef VELUNOR_READER_BYTE_CLASSES_H_
#define VELUNOR_READER_BYTE_CLASSES_H_

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace velunor {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfText = '\x1A';  // Ctrl-Z

// Bytes one block of TerminatorMask covers.
constexpr std::size_t kBreakBlock = 64;

// The bytes of one block of 64 that the search for lines and group codes looks at, one bit for
// each byte: bit i stands for p[i].
struct BlockBytes {
  std::uint64_t carriage_returns;
  std::uint64_t line_feeds;
  std::uint64_t ends_of_text;
  std::uint64_t spaces;
  std::uint64_t digits_1_to_9;
};

// Sorts the 64 bytes at `p`, so a buffer needs that much slack behind its data. What a caller
// does not use is left out by the compiler.
inline BlockBytes ClassifyBlock(const char* p) {
  const auto bits = [](__m128i matches, int i) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(matches)))
           << (16 * i);
  };
  BlockBytes block{};
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    block.carriage_returns |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kCarriageReturn)), i);
    block.line_feeds |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kLineFeed)), i);
    block.ends_of_text |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(kEndOfText)), i);
    block.spaces |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), i);
    // '1' to '9' are the only bytes that stay at most 8 when '1' is taken away.
    const __m128i from_one = _mm_sub_epi8(bytes, _mm_set1_epi8('1'));
    block.digits_1_to_9 |=
        bits(_mm_cmpeq_epi8(_mm_min_epu8(from_one, _mm_set1_epi8(8)), from_one), i);
  }
  return block;
}

// One bit for each byte of `block` that ends a line: every CR, every Ctrl-Z, and every LF that
// does not follow a CR (the LF of CR LF belongs to the CR's line end). `after_cr` tells whether
// the byte before the block is a CR.
inline std::uint64_t TerminatorMask(const BlockBytes& block, bool after_cr) {
  const std::uint64_t after_cr_bits = (block.carriage_returns << 1) | (after_cr ? 1 : 0);
  return block.carriage_returns | block.ends_of_text | (block.line_feeds & ~after_cr_bits);
}
inline std::uint64_t TerminatorMask(const char* p, bool after_cr) {
  return TerminatorMask(ClassifyBlock(p), after_cr);
}

// The bits of the first `count` bytes of a block.
inline std::uint64_t LowBits(std::size_t count) {
  return count >= kBreakBlock ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

}  // namespace velunor

#endif  // VELUNOR_READER_BYTE_CLASSES_H_
