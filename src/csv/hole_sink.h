#ifndef VELUNOR_CSV_HOLE_SINK_H_
#define VELUNOR_CSV_HOLE_SINK_H_

#include <cstdint>
#include <limits>
#include <memory>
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
  // A sink for the holes of a part of the drawing, used on the part's own thread while others
  // scan theirs: its lines go to `lines`, ahead of the part's turn; nullptr where the holes of a
  // part are to be kept, and sent here in its turn. Called once the scan has started.
  virtual std::unique_ptr<HoleSink> Ahead(ByteSink& lines) const {
    static_cast<void>(lines);
    return nullptr;
  }
  // In the part's turn: the lines its sink (from Ahead) made, and what else it made of its holes.
  virtual void TakeAhead(std::string_view lines, HoleSink& ahead) {
    static_cast<void>(lines), static_cast<void>(ahead);
  }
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
  std::unique_ptr<HoleSink> Ahead(ByteSink& lines) const override;
  void TakeAhead(std::string_view lines, HoleSink&) override { csv_.sink().Write(lines); }

 private:
  CsvWriter& csv_;
  CircleOutput& out_;
};

// The circles of a part, their lines made ahead with a writer alike the whole's.
class CircleRowsAhead final : public HoleSink {
 public:
  CircleRowsAhead(const CsvWriter& whole, ByteSink& lines)
      : csv_(whole.Alike(lines)), rows_(csv_) {}
  HoleScanNeeds Needs() const override { return rows_.Needs(); }
  void Start(const DrawingUnits&) override {}
  bool Wants(std::string_view layer) const override { return rows_.Wants(layer); }
  HoleFate Write(const FoundHole& hole) override { return rows_.Write(hole); }
  LeftOutAtTheEnd Finish() override { return {}; }

 private:
  CsvWriter csv_;
  CircleRows rows_;
};

inline std::unique_ptr<HoleSink> CircleRows::Ahead(ByteSink& lines) const {
  if (&out_ != &csv_) return nullptr;
  return std::make_unique<CircleRowsAhead>(csv_, lines);
}

}  // namespace velunor

#endif  // VELUNOR_CSV_HOLE_SINK_H_
