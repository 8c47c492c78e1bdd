#ifndef VELUNOR_CSV_HOLE_SINK_H_
#define VELUNOR_CSV_HOLE_SINK_H_

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "csv/hole_csv_writer.h"
#include "csv/written_rows.h"

namespace velunor {

// $INSUNITS holding something other than an integer ("1e1", "abc", "2147483648").
inline constexpr int kNotAUnitCode = std::numeric_limits<int>::min();

// What the HEADER says of the drawing's unit.
struct DrawingUnits {
  int insunits = 0;           // $INSUNITS: 0 when absent; kNotAUnitCode
  std::string insunits_text;  // as written, without its blanks; empty when absent
  int measurement = -1;       // $MEASUREMENT: 0 imperial, 1 metric; -1 absent or anything else
};

// What a hole list asks of the scan that feeds it.
struct HoleScanNeeds {
  bool shapes = false;   // ARC, LWPOLYLINE, POLYLINE and ELLIPSE that draw round holes too
  bool points = false;   // POINT entities, as drill marks of radius 0
  bool text = false;     // each entity's layer (and handle): for layer filters and text columns
  bool handles = false;  // the handle path of each hole
};

// Where a scan sends the holes it finds: a hole list keeps those it wants, converts their lengths
// and writes them. The scan places and names the holes; the list decides which are written and how.
class HoleSink {
 public:
  virtual ~HoleSink() = default;
  virtual HoleScanNeeds Needs() const = 0;
  // Once, before the first hole, when the drawing's unit is known.
  virtual void Start(const DrawingUnits& units) = 0;
  // Whether a hole on `layer` (decoded) is written at all: the scan need not name it further.
  virtual bool Wants(std::string_view layer) const = 0;
  virtual HoleFate Write(const FoundHole& hole) = 0;
  // A round shape of the drawing that the scan does not send, placed, and why; for a picture.
  virtual void NotTaken(const PlacedCircle& circle, HoleFate why) {
    static_cast<void>(circle), static_cast<void>(why);
  }
  // Once, after the last hole: a list that holds its holes writes them now. Returns how many of
  // the holes it took it has left out since, as repeats of others.
  virtual std::uint64_t Finish() = 0;
};

}  // namespace velunor

#endif  // VELUNOR_CSV_HOLE_SINK_H_
