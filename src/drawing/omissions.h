#ifndef VELUNOR_DRAWING_OMISSIONS_H_
#define VELUNOR_DRAWING_OMISSIONS_H_

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>

#include "csv/hole_fate.h"
#include "numbers/saturating.h"

namespace velunor {

// How many of each fate that a report counts (IsCounted) were left out; sums and products
// saturate.
class OmissionCounts {
 public:
  OmissionCounts() = default;
  OmissionCounts(std::initializer_list<std::pair<HoleFate, std::uint64_t>> counts) {
    for (const auto& [kind, count] : counts) (*this)[kind] = count;
  }

  std::uint64_t& operator[](HoleFate kind) {
    assert(IsCounted(kind));
    return counts_[static_cast<std::size_t>(kind)];
  }
  std::uint64_t operator[](HoleFate kind) const { return counts_[static_cast<std::size_t>(kind)]; }
  // Adds one of `kind`.
  void Count(HoleFate kind) { (*this)[kind] = SaturatingAdd((*this)[kind], 1); }
  // Adds `times` times each count of `other`.
  void Add(const OmissionCounts& other, std::uint64_t times = 1) {
    for (std::size_t i = 0; i < kCountedFates; ++i) {
      counts_[i] = SaturatingAdd(counts_[i], SaturatingMultiply(other.counts_[i], times));
    }
  }
  bool operator==(const OmissionCounts&) const = default;

 private:
  std::array<std::uint64_t, kCountedFates> counts_{};
};

// The rows of kHoleFates that a report counts, in its order.
inline constexpr std::span<const HoleFateDescription> kReportedFates(kHoleFates, kCountedFates);

}  // namespace velunor

#endif  // VELUNOR_DRAWING_OMISSIONS_H_
