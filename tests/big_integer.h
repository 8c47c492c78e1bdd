/*
 * Exact unsigned arithmetic on a vector of 32-bit limbs, least significant first, with zero as the
 * empty vector. Products are formed in 64 bits and their upper half carried into the next limb.
 * Times and ShiftedLeft trim zero limbs off the top, since Compare and BitLength rely on a
 * non-zero top limb.
 */
#ifndef VELUNOR_TESTS_BIG_INTEGER_H_
#define VELUNOR_TESTS_BIG_INTEGER_H_

#include <cstdint>
#include <vector>

namespace velunor::testing {

// A non-negative integer of any size, just enough to recompute powers of ten and compare them
// with binary fractions exactly.
class BigInteger {
 public:
  explicit BigInteger(std::uint64_t value = 0) {
    for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
  }
  static BigInteger PowerOfTen(int n) {
    BigInteger result(1);
    for (int i = 0; i < n; ++i) result.MultiplyBy(10);
    return result;
  }
  static BigInteger PowerOfTwo(int n) { return BigInteger(1).ShiftedLeft(n); }

  void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    // The carry is at most factor - 1, so one limb holds it: 4294967295 times 10 leaves 4294967286
    // and carries 9.
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  BigInteger Times(const BigInteger& other) const {
    BigInteger result;
    result.limbs_.assign(limbs_.size() + other.limbs_.size(), 0);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
        // Cannot overflow: the largest sum, (2^32 - 1)^2 + 2 * (2^32 - 1), is exactly 2^64 - 1.
        const std::uint64_t t =
            std::uint64_t{limbs_[i]} * other.limbs_[j] + result.limbs_[i + j] + carry;
        result.limbs_[i + j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
      // Earlier rows ended one limb lower, so this limb is still zero and can simply be set.
      result.limbs_[i + other.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    result.Trim();
    return result;
  }
  BigInteger ShiftedLeft(int bits) const {
    BigInteger result;
    result.limbs_.assign(static_cast<std::size_t>(bits / 32), 0);
    std::uint32_t carry = 0;
    const int shift = bits % 32;
    for (std::uint32_t limb : limbs_) {
      result.limbs_.push_back(static_cast<std::uint32_t>((std::uint64_t{limb} << shift) | carry));
      // Shifting a 32-bit limb by 32 is undefined, hence the separate case for whole-limb shifts.
      carry = shift == 0 ? 0 : limb >> (32 - shift);
    }
    if (carry != 0) result.limbs_.push_back(carry);
    result.Trim();
    return result;
  }
  int BitLength() const {
    if (limbs_.empty()) return 0;
    // __builtin_clz is undefined for 0. For 2^32, limbs {0, 1}, this gives 32 + 32 - 31 = 33.
    return static_cast<int>(32 * (limbs_.size() - 1)) + 32 - __builtin_clz(limbs_.back());
  }
  bool Bit(int index) const {
    const auto limb = static_cast<std::size_t>(index / 32);
    // Bits above the top limb read as 0, so Bits64 may reach past the number's end.
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
  }
  // The 64 bits from `low` upwards.
  std::uint64_t Bits64(int low) const {
    std::uint64_t result = 0;
    for (int i = 63; i >= 0; --i) result = (result << 1) | (Bit(low + i) ? 1 : 0);
    return result;
  }
  bool AnyBitBelow(int index) const {
    for (int i = 0; i < index; ++i) {
      if (Bit(i)) return true;
    }
    return false;
  }
  friend int Compare(const BigInteger& a, const BigInteger& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

}  // namespace velunor::testing

#endif  // VELUNOR_TESTS_BIG_INTEGER_H_
