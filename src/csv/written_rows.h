#ifndef VELUNOR_CSV_WRITTEN_ROWS_H_
#define VELUNOR_CSV_WRITTEN_ROWS_H_

#include <cstdint>
#include <string_view>

namespace velunor {

// Why a round shape of the drawing is not a row of the CSV.
enum class NotTakenWhy : std::uint8_t {
  kLayer,      // on a layer that the list leaves out
  kHidden,     // on a layer that is off or frozen, with --visible-only
  kRepeat,     // drawn again where another of its diameter is
  kEllipse,    // scaled unequally by its placement
  kFlattened,  // scaled, or rounded, to nothing
  kWidth       // a round polyline drawn with a width: a dot
};

// Told of each row a CSV writer writes, and of each round shape a hole list does not take, for a
// picture of what was taken: where it is, its diameter, and for a row its layer and tool (0: none)
// as written.
class WrittenRows {
 public:
  virtual ~WrittenRows() = default;
  virtual void Written(double x, double y, double d, std::string_view layer,
                       std::uint32_t tool) = 0;
  virtual void NotTaken(double x, double y, double d, NotTakenWhy why) = 0;
};

}  // namespace velunor

#endif  // VELUNOR_CSV_WRITTEN_ROWS_H_
