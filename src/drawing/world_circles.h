#ifndef VELUNOR_DRAWING_WORLD_CIRCLES_H_
#define VELUNOR_DRAWING_WORLD_CIRCLES_H_

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "csv/csv_writer.h"
#include "csv/hole_csv_writer.h"
#include "drawing/omissions.h"
#include "drawing/units.h"
#include "reader/dxf_text_reader.h"
#include "text/byte_sink.h"
#include "text/csv_text.h"
#include "text/layer_patterns.h"
#include "text/message.h"

namespace velunor {

// What a conversion in world coordinates leaves out, by kind.
struct WorldOmissions {
  std::uint64_t ellipses = 0;        // circles that their placement scales unequally
  std::uint64_t flattened = 0;       // circles that a zero scale gives the radius 0
  std::uint64_t out_of_range = 0;    // circles placed beyond the double range
  std::uint64_t beyond_range = 0;    // entities with a value beyond the double range in the file
  std::uint64_t missing_blocks = 0;  // references to a block that the drawing does not define
  std::uint64_t cycles = 0;          // references that lead back into a block being placed
  std::uint64_t in_graphics = 0;     // circles in the graphics of dimensions and tables
  std::uint64_t with_width = 0;      // round polylines drawn with a width: marks, not holes
};

// One line for each kind of omission that occurred, such as
// "3 circles left out: scaled unequally into ellipses"; none when nothing was left out.
std::vector<std::string> DescribeOmissions(const WorldOmissions& omitted);

// The most steps that one drawing may take: circles placed and block references visited (each
// copy of an array reference once). A reference with more copies than that is refused at once.
inline constexpr std::uint64_t kMostPlacements = 100'000'000;

// A drawing whose references would place more than kMostPlacements circles and references.
class TooManyPlacements : public MessageError {
 public:
  // `message`: a text with one %s for the limit.
  explicit TooManyPlacements(const char* message)
      : MessageError(Message(message, kMostPlacements)) {}
};

struct WorldConversion {
  std::uint64_t circles = 0;
  OmissionCounts omitted;
  bool found_entities = false;  // whether the drawing has an ENTITIES section
  int insunits = 0;             // the drawing's unit: $INSUNITS, 0 when it states none
};

// What a hole list asks of the scan beyond the window's circles.
struct HoleList {
  bool shapes = false;  // ARC, LWPOLYLINE, POLYLINE and ELLIPSE that draw round holes too
  std::vector<Column> columns{Column::kX, Column::kY, Column::kZ, Column::kRadius};
  LayerPatterns layers;            // when not empty, only holes on a layer that matches
  LayerPatterns exclude_layers;    // no hole on a layer that matches
  std::optional<LengthUnit> unit;  // every length converted into it from the drawing's unit
  CsvEncoding encoding = CsvEncoding::kShiftJis;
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

// Writes the CSV of every circle that the drawing shows in model space, in world coordinates:
// the header, then the circles of the ENTITIES section in file order, each INSERT and MINSERT
// expanded into the circles of its block (nested to any depth, array copies rows outer, columns
// inner), every centre taken from its object coordinates to world coordinates. Paper-space
// entities (group 67 = 1) are skipped, and so are the circles in the graphics of dimensions and
// tables (counted). Block names are compared as text decoded from the drawing's charset
// (DrawingCharset of its HEADER). Circles with radius 0 are not written, as in the flat scan; the
// radius written is the length of the image of the radius vector, so it is positive. An entity with
// a value beyond the double range is left out and counted. Reads the BLOCKS section into memory
// (base points, circles and references alone, compactly); entities are written as they are read. A
// block that places no circle is not walked: what its references leave out is counted by
// multiplication. Throws what reading and writing throw, TooLargeBlocks, and TooManyPlacements:
// before anything of a reference is written where its count says so.
// `header`: the header line (kCsvHeader, or kCsvHeaderUtf8).
WorldConversion WriteWorldCirclesAsCsv(DxfTextReader& reader, ByteSink& sink, char separator,
                                       std::string_view header = kCsvHeader);

// The same as a hole list: the columns, layers, shapes and unit that `holes` asks for, written
// with HoleCsvWriter; with `world`, blocks placed and coordinates taken to world coordinates. An
// entity on layer "0" inside a block takes the layer of the reference that places it, through every
// level of nesting; a handle of a circle placed through blocks is that of the outermost reference,
// then "/" and each inner reference's and the circle's own. Without `world`, only the entities of
// the ENTITIES section are written, paper space included, with the coordinates as written (as the
// window's scan writes them), and no reference is followed. Throws UnitNotKnown, before any circle
// is written, where a unit is asked for and the drawing's is not known.
WorldConversion WriteHoleListAsCsv(DxfTextReader& reader, ByteSink& sink, char separator,
                                   const HoleList& holes, bool world);

}  // namespace velunor

#endif  // VELUNOR_DRAWING_WORLD_CIRCLES_H_
