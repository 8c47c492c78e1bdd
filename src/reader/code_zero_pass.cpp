#include "reader/code_zero_pass.h"

#include <immintrin.h>

#include "reader/byte_classes.h"

namespace velunor {
namespace {

// Bits `shift` (1 or 2) places further on: bit i tells of byte i + shift, which for the last bits
// lies in the block after.
std::uint64_t Ahead(std::uint64_t bits, std::uint64_t next_bits, int shift) {
  return (bits >> shift) | (next_bits << (64 - shift));
}

struct Sse2 {
  static BlockBytes Classify(const char* p) { return ClassifyBlock(p); }
  // Bit i of the result is the XOR of bits 0 to i of `bits`.
  static std::uint64_t PrefixXor(std::uint64_t bits) {
    for (int shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
    return bits;
  }
};

// The instructions of the two wider kinds; WidestVectorUnits checks for each of them.
#define VELUNOR_AVX2 gnu::target("avx2,bmi,bmi2,pclmul")
#define VELUNOR_AVX512 gnu::target("avx512f,avx512bw,bmi,bmi2,pclmul")

// A carry-less product with all ones is the prefix XOR.
[[VELUNOR_AVX2]] std::uint64_t CarrylessPrefixXor(std::uint64_t bits) {
  const __m128i product =
      _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(bits)), _mm_set1_epi8(-1), 0);
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
}

struct Avx2 {
  [[VELUNOR_AVX2]] static std::uint64_t MaskOf(__m256i matches, int half) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(matches)))
           << (32 * half);
  }
  [[VELUNOR_AVX2]] static BlockBytes Classify(const char* p) {
    BlockBytes block{};
    for (int half = 0; half < 2; ++half) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
      block.carriage_returns |=
          MaskOf(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kCarriageReturn)), half);
      block.line_feeds |= MaskOf(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kLineFeed)), half);
      block.ends_of_text |= MaskOf(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(kEndOfText)), half);
      block.spaces |= MaskOf(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')), half);
      // '1' to '9' are the only bytes that stay at most 8 when '1' is taken away.
      const __m256i from_one = _mm256_sub_epi8(bytes, _mm256_set1_epi8('1'));
      block.digits_1_to_9 |=
          MaskOf(_mm256_cmpeq_epi8(_mm256_min_epu8(from_one, _mm256_set1_epi8(8)), from_one), half);
    }
    return block;
  }
  [[VELUNOR_AVX2]] static std::uint64_t PrefixXor(std::uint64_t bits) {
    return CarrylessPrefixXor(bits);
  }
};

struct Avx512 {
  [[VELUNOR_AVX512]] static BlockBytes Classify(const char* p) {
    const __m512i bytes = _mm512_loadu_si512(p);
    return {
        _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(kCarriageReturn)),
        _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(kLineFeed)),
        _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(kEndOfText)),
        _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(' ')),
        _mm512_cmple_epu8_mask(_mm512_sub_epi8(bytes, _mm512_set1_epi8('1')), _mm512_set1_epi8(8))};
  }
  [[VELUNOR_AVX512]] static std::uint64_t PrefixXor(std::uint64_t bits) {
    return CarrylessPrefixXor(bits);
  }
};

// The pass goes a block of 64 bytes at a time, by operations on the bits of its bytes:
// - a line starts after every LF, and after every CR that no LF follows;
// - counted from the first pair's start, the first, third, fifth... line starts begin code lines;
//   the count's parity before each bit is a prefix XOR;
// - a code line whose first byte after up to two spaces is a digit 1 to 9 is not code 0 (the
//   conversion starts with that digit; see IsGroupCodeZero). A line that starts in the last two
//   bytes of a block needs the block after.
// Every other code line ends the pass. Bytes from `end` on are not of the text, but they never
// decide: a line whose test reaches them has no line start after it before `end`, so the pass
// ends at that line at the latest. A Ctrl-Z ends the pass before its block.
template <typename Units>
[[gnu::always_inline]] inline PassEnd Pass(const char* bytes, std::size_t pair_start,
                                           std::size_t end) {
  std::size_t last_code_line = pair_start;
  std::uint64_t line_feed_before = 1;  // the pass starts at a line start
  std::uint64_t carriage_return_before = 0;
  std::uint64_t odd_count_before = 0;  // all ones when an odd number of line starts lie before
  BlockBytes block = Units::Classify(bytes + pair_start);
  for (std::size_t at = pair_start; at < end; at += kBreakBlock) {
    const BlockBytes next = Units::Classify(bytes + at + kBreakBlock);
    const std::uint64_t in_text = LowBits(end - at);
    if ((block.ends_of_text & in_text) != 0) break;
    const std::uint64_t line_starts =
        in_text & ((block.line_feeds << 1) | line_feed_before |
                   (((block.carriage_returns << 1) | carriage_return_before) & ~block.line_feeds));
    const std::uint64_t odd_count = Units::PrefixXor(line_starts) ^ odd_count_before;
    const std::uint64_t code_lines = line_starts & odd_count;
    const std::uint64_t digits = block.digits_1_to_9;
    const std::uint64_t not_zero =
        digits | (block.spaces &
                  (Ahead(digits, next.digits_1_to_9, 1) |
                   (Ahead(block.spaces, next.spaces, 1) & Ahead(digits, next.digits_1_to_9, 2))));
    const std::uint64_t may_be_zero = code_lines & ~not_zero;
    if (may_be_zero != 0) {
      const std::size_t start = at + static_cast<std::size_t>(__builtin_ctzll(may_be_zero));
      const std::uint64_t line_ends =
          TerminatorMask(block, carriage_return_before != 0) & in_text & ~LowBits(start - at);
      return {start, at, line_ends};
    }
    if (code_lines != 0) {
      last_code_line = at + 63 - static_cast<std::size_t>(__builtin_clzll(code_lines));
    }
    line_feed_before = block.line_feeds >> 63;
    carriage_return_before = block.carriage_returns >> 63;
    odd_count_before = 0 - (odd_count >> 63);
    block = next;
  }
  // The line ends of the block that starts at the last code line; a line start never follows a
  // CR directly when the byte at it is an LF, so whether a CR lies before does not matter.
  const std::uint64_t line_ends =
      TerminatorMask(ClassifyBlock(bytes + last_code_line), false) & LowBits(end - last_code_line);
  return {last_code_line, last_code_line, line_ends};
}

PassEnd PassWithSse2(const char* bytes, std::size_t pair_start, std::size_t end) {
  return Pass<Sse2>(bytes, pair_start, end);
}
[[VELUNOR_AVX2, gnu::flatten]] PassEnd PassWithAvx2(const char* bytes, std::size_t pair_start,
                                                    std::size_t end) {
  return Pass<Avx2>(bytes, pair_start, end);
}
[[VELUNOR_AVX512, gnu::flatten]] PassEnd PassWithAvx512(const char* bytes, std::size_t pair_start,
                                                        std::size_t end) {
  return Pass<Avx512>(bytes, pair_start, end);
}

}  // namespace

VectorUnits WidestVectorUnits() {
  __builtin_cpu_init();
  const bool bit_instructions = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("bmi") &&
                                __builtin_cpu_supports("bmi2");
  if (!bit_instructions || !__builtin_cpu_supports("avx2")) return VectorUnits::kSse2;
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
    return VectorUnits::kAvx512;
  }
  return VectorUnits::kAvx2;
}

PassEnd PassPairsThatAreNotCodeZero(const char* bytes, std::size_t pair_start, std::size_t end,
                                    VectorUnits units) {
  switch (units) {
    case VectorUnits::kAvx512: return PassWithAvx512(bytes, pair_start, end);
    case VectorUnits::kAvx2: return PassWithAvx2(bytes, pair_start, end);
    case VectorUnits::kSse2: break;
  }
  return PassWithSse2(bytes, pair_start, end);
}

}  // namespace velunor
