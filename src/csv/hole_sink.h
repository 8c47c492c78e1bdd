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
  bool layer_states = false;  // whether each hole says if its layer shows (the LAYER table read)
  bool rows = true;           // false: the scan only counts what it leaves out, and sends nothing
};

// What a list that holds its holes leaves out once it has them all: repeats, holes concentric with
// a smaller one where only the innermost are asked for, and holes that no stock drill fits where
// they are to be skipped.
struct LeftOutAtTheEnd {
  std::uint64_t repeats = 0;
  std::uint64_t concentric = 0;
  std::uint64_t unfitted = 0;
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
  // the holes it took it has left out since.
  virtual LeftOutAtTheEnd Finish() = 0;
  // The writer whose lines the scan of a part of the drawing may make ahead, on the part's own
  // thread, with a writer Alike it, and which takes them in the part's turn; nullptr: the holes of
  // a part are kept, and sent in its turn.
  virtual const CsvWriter* LinesAhead() const { return nullptr; }
};

// The circles of a scan of placed circles, as one more consumer of the holes it finds: each is a
// line of `csv` written through `out` (`csv` itself, or a tee beside it), the header first.
class CircleRows final : public HoleSink {
 public:
  CircleRows(CsvWriter& csv, CircleOutput& out) : csv_(csv), out_(out) {}
  explicit CircleRows(CsvWriter& csv) : CircleRows(csv, csv) {}

  HoleScanNeeds Needs() const override { return {}; }
  void Start(const DrawingUnits&) override { csv_.WriteHeader(); }
  bool Wants(std::string_view) const override { return true; }
  HoleFate Write(const FoundHole& hole) override {
    out_.Write(hole.circle);
    return HoleFate::kWritten;
  }
  void NotTaken(const PlacedCircle& circle, HoleFate why) override { out_.NotTaken(circle, why); }
  LeftOutAtTheEnd Finish() override { return {}; }
  // Where a record is told of each line, they are written in order, one at a time.
  const CsvWriter* LinesAhead() const override { return &out_ == &csv_ ? &csv_ : nullptr; }

 private:
  CsvWriter& csv_;
  CircleOutput& out_;
};

}  // namespace velunor

#endif  // VELUNOR_CSV_HOLE_SINK_H_
