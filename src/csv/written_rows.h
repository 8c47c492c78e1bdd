#ifndef VELUNOR_CSV_WRITTEN_ROWS_H_
#define VELUNOR_CSV_WRITTEN_ROWS_H_

#include <cstdint>
#include <string_view>

#include "csv/hole_fate.h"

namespace velunor {

// Told of each row a CSV writer writes, and of each round shape a hole list does not take, for a
// picture of what was taken: where it is, its diameter, and for a row its layer and tool (0: none)
// as written.
class WrittenRows {
 public:
  virtual ~WrittenRows() = default;
  virtual void Written(double x, double y, double d, std::string_view layer,
                       std::uint32_t tool) = 0;
  // How many rows are to come, where that is known before the first.
  virtual void Coming(std::uint64_t rows) { static_cast<void>(rows); }
  // The row told last is a hole concentric with a smaller one.
  virtual void Concentric() {}
  // The row told last is a hole on a layer that is off or frozen.
  virtual void Hidden() {}
  // `why`: the fate of a shape not taken, one that a picture marks.
  virtual void NotTaken(double x, double y, double d, HoleFate why) = 0;
};

}  // namespace velunor

#endif  // VELUNOR_CSV_WRITTEN_ROWS_H_
