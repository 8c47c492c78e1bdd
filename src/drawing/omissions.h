#ifndef VELUNOR_DRAWING_OMISSIONS_H_
#define VELUNOR_DRAWING_OMISSIONS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "numbers/saturating.h"
#include "text/message.h"

namespace velunor {

// What a conversion leaves out, by kind. A new kind is one enumerator here and one row of
// kOmissionDescriptions: the report, the help and the translations follow from that row.
enum class Omission : std::uint8_t {
  kEllipse,       // circles that their placement scales unequally
  kFlattened,     // circles that a scale or a unit gives the radius 0
  kOutOfRange,    // circles placed beyond the double range
  kBeyondRange,   // entities with a value beyond the double range in the file
  kMissingBlock,  // references to a block that the drawing does not define
  kCycle,         // references that lead back into a block being placed
  kInGraphics,    // circles in the graphics of dimensions and tables
  kWithWidth,     // round polylines drawn with a width: marks, not holes
  kRepeated,      // holes drawn again at the place of another of the same diameter
  kHidden,        // holes on layers that are off or frozen, where those are left out
  kInBlocks,      // circles that block references would place, without --world
};
inline constexpr std::size_t kOmissionKinds = 11;

// How many of each kind were left out; sums and products saturate.
class OmissionCounts {
 public:
  OmissionCounts() = default;
  OmissionCounts(std::initializer_list<std::pair<Omission, std::uint64_t>> counts) {
    for (const auto& [kind, count] : counts) (*this)[kind] = count;
  }

  std::uint64_t& operator[](Omission kind) { return counts_[static_cast<std::size_t>(kind)]; }
  std::uint64_t operator[](Omission kind) const { return counts_[static_cast<std::size_t>(kind)]; }
  // Adds one of `kind`.
  void Count(Omission kind) { (*this)[kind] = SaturatingAdd((*this)[kind], 1); }
  // Adds `times` times each count of `other`.
  void Add(const OmissionCounts& other, std::uint64_t times = 1) {
    for (std::size_t i = 0; i < kOmissionKinds; ++i) {
      counts_[i] = SaturatingAdd(counts_[i], SaturatingMultiply(other.counts_[i], times));
    }
  }
  bool operator==(const OmissionCounts&) const = default;

 private:
  std::array<std::uint64_t, kOmissionKinds> counts_{};
};

// What a report says of a kind ("3 circles left out: scaled unequally into ellipses", one %s for
// the count), and the words that the help gives it; English, translated where they are shown.
struct OmissionDescription {
  Omission kind;
  PluralText report;
  const char* help;
};

inline constexpr OmissionDescription kOmissionDescriptions[] = {
    {Omission::kEllipse,
     TranslatablePlural("%s circle left out: scaled unequally into an ellipse",
                        "%s circles left out: scaled unequally into ellipses"),
     Translatable("circles scaled unequally into ellipses")},
    {Omission::kFlattened,
     TranslatablePlural("%s circle left out: scaled to nothing",
                        "%s circles left out: scaled to nothing"),
     Translatable("circles scaled to nothing")},
    {Omission::kOutOfRange,
     TranslatablePlural("%s circle left out: placed beyond the range of numbers",
                        "%s circles left out: placed beyond the range of numbers"),
     Translatable("circles placed beyond the range of numbers")},
    {Omission::kBeyondRange,
     TranslatablePlural("%s entity left out: a value beyond the range of numbers",
                        "%s entities left out: a value beyond the range of numbers"),
     Translatable("entities with a value beyond the range of numbers")},
    {Omission::kMissingBlock,
     TranslatablePlural("%s block reference left out: block not defined",
                        "%s block references left out: block not defined"),
     Translatable("references to blocks not defined")},
    {Omission::kCycle,
     TranslatablePlural("%s block reference left out: block placed inside itself",
                        "%s block references left out: block placed inside itself"),
     Translatable("references to blocks placed inside themselves")},
    {Omission::kInGraphics,
     TranslatablePlural("%s circle left out: in dimension or table graphics",
                        "%s circles left out: in dimension or table graphics"),
     Translatable("circles in the graphics of dimensions and tables")},
    {Omission::kWithWidth,
     TranslatablePlural("%s round polyline left out: drawn with a width",
                        "%s round polylines left out: drawn with a width"),
     Translatable("round polylines drawn with a width")},
    {Omission::kRepeated,
     TranslatablePlural("%s repeated hole left out: drawn more than once",
                        "%s repeated holes left out: drawn more than once"),
     Translatable("holes drawn more than once (a hole list keeps the first)")},
    {Omission::kHidden,
     TranslatablePlural("%s hole left out: on a layer that is off or frozen",
                        "%s holes left out: on layers that are off or frozen"),
     Translatable("holes on layers that are off or frozen, with --visible-only")},
    {Omission::kInBlocks,
     TranslatablePlural("%s circle in a block not written: give --world to place it",
                        "%s circles in blocks not written: give --world to place them"),
     Translatable("circles that block references place, without --world (for every\n"
                  "    conversion)")},
};

// Each kind has its row, in the order of the enum.
constexpr bool DescribesEveryKindInOrder() {
  if (std::size(kOmissionDescriptions) != kOmissionKinds) return false;
  for (std::size_t i = 0; i < kOmissionKinds; ++i) {
    if (static_cast<std::size_t>(kOmissionDescriptions[i].kind) != i) return false;
  }
  return true;
}
static_assert(DescribesEveryKindInOrder());

}  // namespace velunor

#endif  // VELUNOR_DRAWING_OMISSIONS_H_
