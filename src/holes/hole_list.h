#ifndef VELUNOR_HOLES_HOLE_LIST_H_
#define VELUNOR_HOLES_HOLE_LIST_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/hole_csv_writer.h"
#include "csv/hole_sink.h"
#include "holes/units.h"
#include "text/byte_sink.h"
#include "text/csv_text.h"
#include "text/layer_patterns.h"
#include "text/message.h"

namespace velunor {

// What a hole list asks for beyond the window's circles: its rows (shapes, layers), its columns,
// its unit and the encoding of its text.
struct HoleList {
  bool shapes = false;  // ARC, LWPOLYLINE, POLYLINE and ELLIPSE that draw round holes too
  std::vector<Column> columns = CircleColumns();
  LayerPatterns layers;            // when not empty, only holes on a layer that matches
  LayerPatterns exclude_layers;    // no hole on a layer that matches
  std::optional<LengthUnit> unit;  // every length converted into it from the drawing's unit
  CsvEncoding encoding = CsvEncoding::kShiftJis;

  // What the list asks of the scan: the shapes, each entity's text for the columns `layer` and
  // `handle` and the layer filters, the handle path for the column `handle`.
  HoleScanNeeds Needs() const;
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
// the unit takes to 0, is not written: its fate says why.
class HoleListWriter : public HoleSink {
 public:
  HoleListWriter(ByteSink& sink, char separator, const HoleList& holes);

  HoleScanNeeds Needs() const override { return holes_.Needs(); }
  // The unit is checked and the header written. Throws UnitNotKnown, with nothing written, where
  // the list converts lengths and the drawing's unit is not known.
  void Start(int insunits, std::string_view insunits_written) override;
  bool Wants(std::string_view layer) const override;
  HoleFate Write(const HoleRow& hole) override;

 private:
  const HoleList& holes_;
  HoleCsvWriter csv_;
  std::optional<double> length_factor_;  // from the drawing's unit to the one wanted
};

}  // namespace velunor

#endif  // VELUNOR_HOLES_HOLE_LIST_H_
