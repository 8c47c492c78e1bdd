#ifndef VELUNOR_CSV_HOLE_FATE_H_
#define VELUNOR_CSV_HOLE_FATE_H_

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "text/message.h"

namespace velunor {

// What became of a circle, a hole shape or a block reference of the drawing: written, or why not.
// One vocabulary from the scans to the report, the preview and the help: a new kind is one
// enumerator here and one row of kHoleFates, and the report, the help, the picture's tooltips and
// the translations follow from that row.
enum class HoleFate : std::uint8_t {
  // Left out and counted, for the report (OmissionCounts), in the order it says them.
  kEllipse,        // circles that their placement scales unequally
  kFlattened,      // circles that a scale, a unit or rounding gives the radius 0
  kOutOfRange,     // circles placed, or lengths converted, beyond the double range
  kBeyondRange,    // entities with a value beyond the double range in the file
  kMissingBlock,   // references to a block that the drawing does not define
  kCycle,          // references that lead back into a block being placed
  kInGraphics,     // circles in the graphics of dimensions and tables
  kWithWidth,      // round polylines drawn with a width: marks, not holes
  kRepeated,       // holes drawn again at the place of another of the same diameter
  kHidden,         // holes on layers that are off or frozen, where those are left out
  kConcentric,     // holes concentric with a smaller one, where the innermost alone are asked for
  kTooSmall,       // holes under the smallest diameter asked for
  kTooLarge,       // round cut-outs over the largest diameter asked for
  kUnfitted,       // holes that no stock drill fits, where they are skipped
  kInBlocks,       // circles that block references would place, without --world
  kWithoutShapes,  // holes drawn otherwise than as circles, without --shapes, where none is written
  // Not counted.
  kLayerLeftOut,  // holes on a layer that the list leaves out, as asked
  kKept,          // kept by a part of a split drawing, its fate told in its turn
  kWritten,
};
// The fates that a report counts: those before kLayerLeftOut.
inline constexpr std::size_t kCountedFates = static_cast<std::size_t>(HoleFate::kLayerLeftOut);

// What is said of a fate, in English, translated where it is shown: the report's line (one %s for
// the count; none for a fate not reported), the help's words (nullptr: none) and the tooltip of a
// picture's mark (nullptr: not marked).
struct HoleFateDescription {
  HoleFate fate;
  PluralText report;
  const char* help;
  const char* preview;
};

inline constexpr HoleFateDescription kHoleFates[] = {
    {HoleFate::kEllipse,
     TranslatablePlural("%s circle left out: scaled unequally into an ellipse",
                        "%s circles left out: scaled unequally into ellipses"),
     Translatable("circles scaled unequally into ellipses"),
     Translatable("not taken: scaled unequally into an ellipse")},
    {HoleFate::kFlattened,
     TranslatablePlural("%s circle left out: scaled to nothing",
                        "%s circles left out: scaled to nothing"),
     Translatable("circles scaled to nothing"),
     Translatable("not taken: scaled or rounded to nothing")},
    {HoleFate::kOutOfRange,
     TranslatablePlural("%s circle left out: placed beyond the range of numbers",
                        "%s circles left out: placed beyond the range of numbers"),
     Translatable("circles placed beyond the range of numbers"), nullptr},
    {HoleFate::kBeyondRange,
     TranslatablePlural("%s entity left out: a value beyond the range of numbers",
                        "%s entities left out: a value beyond the range of numbers"),
     Translatable("entities with a value beyond the range of numbers"), nullptr},
    {HoleFate::kMissingBlock,
     TranslatablePlural("%s block reference left out: block not defined",
                        "%s block references left out: block not defined"),
     Translatable("references to blocks not defined"), nullptr},
    {HoleFate::kCycle,
     TranslatablePlural("%s block reference left out: block placed inside itself",
                        "%s block references left out: block placed inside itself"),
     Translatable("references to blocks placed inside themselves"), nullptr},
    {HoleFate::kInGraphics,
     TranslatablePlural("%s circle left out: in dimension or table graphics",
                        "%s circles left out: in dimension or table graphics"),
     Translatable("circles in the graphics of dimensions and tables"), nullptr},
    {HoleFate::kWithWidth,
     TranslatablePlural("%s round polyline left out: drawn with a width",
                        "%s round polylines left out: drawn with a width"),
     Translatable("round polylines drawn with a width"),
     Translatable("not taken: a dot drawn with a width")},
    {HoleFate::kRepeated,
     TranslatablePlural("%s repeated hole left out: drawn more than once",
                        "%s repeated holes left out: drawn more than once"),
     Translatable("holes drawn more than once (a hole list keeps the first)"),
     Translatable("not taken: drawn again where another is")},
    {HoleFate::kHidden,
     TranslatablePlural("%s hole left out: on a layer that is off or frozen",
                        "%s holes left out: on layers that are off or frozen"),
     Translatable("holes on layers that are off or frozen, with --visible-only"),
     Translatable("not taken: on a layer that is off or frozen")},
    {HoleFate::kConcentric,
     TranslatablePlural("%s hole left out: concentric with a smaller one",
                        "%s holes left out: concentric with a smaller one"),
     Translatable("holes concentric with a smaller one, with --concentric=innermost"),
     Translatable("not taken: concentric with a smaller one")},
    {HoleFate::kTooSmall,
     TranslatablePlural("%s hole left out: under the smallest diameter asked for",
                        "%s holes left out: under the smallest diameter asked for"),
     Translatable("holes under --min-diameter"),
     Translatable("not taken: under the smallest diameter asked for")},
    {HoleFate::kTooLarge,
     TranslatablePlural("%s round cut-out left out: over the largest diameter asked for",
                        "%s round cut-outs left out: over the largest diameter asked for"),
     Translatable("round cut-outs over --max-diameter"),
     Translatable("not taken: over the largest diameter asked for")},
    {HoleFate::kUnfitted,
     TranslatablePlural("%s hole left out: no stock drill fits it",
                        "%s holes left out: no stock drill fits them"),
     Translatable("holes that no stock drill fits, with --unfitted=skip"),
     Translatable("not taken: no stock drill fits it")},
    {HoleFate::kInBlocks,
     TranslatablePlural("%s circle in a block not written: give --world to place it",
                        "%s circles in blocks not written: give --world to place them"),
     Translatable("circles that block references place, without --world (for every\n"
                  "    conversion)"),
     Translatable("not taken: in a block (--world places it)")},
    {HoleFate::kWithoutShapes,
     TranslatablePlural("%s hole drawn otherwise than as a circle not written: give --shapes to "
                        "take it",
                        "%s holes drawn otherwise than as circles not written: give --shapes to "
                        "take them"),
     Translatable("holes drawn as arcs, polylines, ellipses, splines or pieces where no\n"
                  "    circle is written, without --shapes (for every conversion)"),
     nullptr},
    {HoleFate::kLayerLeftOut, {}, nullptr, Translatable("not taken: on a layer that is left out")},
    {HoleFate::kKept, {}, nullptr, nullptr},
    {HoleFate::kWritten, {}, nullptr, nullptr},
};

// Each fate has its row, in the order of the enum.
constexpr bool DescribesEveryFateInOrder() {
  if (std::size(kHoleFates) != static_cast<std::size_t>(HoleFate::kWritten) + 1) return false;
  for (std::size_t i = 0; i < std::size(kHoleFates); ++i) {
    if (static_cast<std::size_t>(kHoleFates[i].fate) != i) return false;
  }
  return true;
}
static_assert(DescribesEveryFateInOrder());

// The row of `fate`.
constexpr const HoleFateDescription& DescriptionOf(HoleFate fate) {
  return kHoleFates[static_cast<std::size_t>(fate)];
}
// Whether a report counts `fate`.
constexpr bool IsCounted(HoleFate fate) { return static_cast<std::size_t>(fate) < kCountedFates; }

}  // namespace velunor

#endif  // VELUNOR_CSV_HOLE_FATE_H_
