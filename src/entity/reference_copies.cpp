/*
 * Tallies copies per block name: single inserts and whole tallies both go through the private Add,
 * which saturates instead of wrapping.
 */
#include "entity/reference_copies.h"

#include <limits>

#include "numbers/saturating.h"

namespace velunor {
namespace {

std::uint64_t CountOf(double count, double spacing) {
  if (spacing == 0) return 1;
  // As a double this literal rounds to 2^64, one more than the type holds, so a count equal to it
  // must not reach the cast.
  constexpr double kLargest = 18446744073709551615.0;
  return count >= kLargest ? std::numeric_limits<std::uint64_t>::max()
                           : static_cast<std::uint64_t>(count);
}

}  // namespace

std::uint64_t CopyCount(const ArrayReference& placement) {
  // 3 columns at spacing 0 and 2 rows at spacing 5 give 1 * 2 = 2.
  return SaturatingMultiply(CountOf(placement.columns, placement.column_spacing),
                            CountOf(placement.rows, placement.row_spacing));
}

void ReferenceCopies::Add(const InsertEntity& insert) {
  Add(insert.block_name, CopyCount(insert.placement));
}

void ReferenceCopies::Add(const ReferenceCopies& other) {
  too_many_ |= other.too_many_;
  for (const auto& [name, copies] : other.copies_) Add(name, copies);
}

void ReferenceCopies::Add(std::string_view name, std::uint64_t copies) {
  // A name already kept still adds up when the map is full.
  if (const auto found = copies_.find(name); found != copies_.end()) {
    found->second = SaturatingAdd(found->second, copies);
  } else if (copies_.size() < kMostNames) {
    copies_.emplace(name, copies);
  } else {
    too_many_ = true;
  }
}

}  // namespace velunor
