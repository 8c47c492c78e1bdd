#ifndef VELUNOR_DRAWING_HOLE_WRITER_H_
#define VELUNOR_DRAWING_HOLE_WRITER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/hole_csv_writer.h"
#include "drawing/omissions.h"
#include "drawing/units.h"
#include "entity/entity_records.h"
#include "text/byte_sink.h"
#include "text/csv_text.h"
#include "text/layer_patterns.h"
#include "text/message.h"

namespace velunor {

// What a hole list asks of the scan beyond the window's circles.
struct HoleList {
  bool shapes = false;  // ARC, LWPOLYLINE, POLYLINE and ELLIPSE that draw round holes too
  std::vector<Column> columns{Column::kX, Column::kY, Column::kZ, Column::kRadius};
  LayerPatterns layers;            // when not empty, only holes on a layer that matches
  LayerPatterns exclude_layers;    // no hole on a layer that matches
  std::optional<LengthUnit> unit;  // every length converted into it from the drawing's unit
  CsvEncoding encoding = CsvEncoding::kShiftJis;

  // Whether the scan keeps each entity's text: for the columns `layer` and `handle`, and the
  // layer filters.
  bool NeedsText() const;
  bool WritesHandles() const;
};

// A drawing whose lengths cannot be converted: it states no unit, or one that the table of units
// does not hold.
class UnitNotKnown : public MessageError {
 public:
  // `insunits`: its code; `written`: its value as the drawing writes it ("0" when absent).
  UnitNotKnown(int insunits, std::string_view written);
  int insunits() const { return insunits_; }
  const std::string& written() const { return written_; }

 private:
  int insunits_;
  std::string written_;
};

// Writes the holes of a hole list: those on the layers it asks for, in its unit, with the columns
// it asks for. A hole whose lengths leave the range of numbers (the diameter too), or whose radius
// the unit takes to 0, is left out and counted in `omitted`.
class HoleWriter {
 public:
  HoleWriter(ByteSink& sink, char separator, const HoleList& holes, OmissionCounts& omitted);

  // Before the first hole, once the drawing's unit is known: the unit is checked and the header
  // written. Throws UnitNotKnown, with nothing written, where the list converts lengths and the
  // drawing's unit is not known.
  void Start(int insunits, std::string_view insunits_written);
  bool started() const { return started_; }

  // Whether a hole on `layer` (decoded) is written.
  bool Wants(std::string_view layer) const;
  // Writes a hole on a layer it wants. True when it was written.
  bool Write(CircleRow row, Shape shape, std::string_view layer, std::string_view handle);

 private:
  const HoleList& holes_;
  HoleCsvWriter csv_;
  OmissionCounts& omitted_;
  std::optional<double> length_factor_;  // from the drawing's unit to the one wanted
  bool started_ = false;
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_HOLE_WRITER_H_
