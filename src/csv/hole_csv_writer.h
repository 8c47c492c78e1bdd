#ifndef VELUNOR_CSV_HOLE_CSV_WRITER_H_
#define VELUNOR_CSV_HOLE_CSV_WRITER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "csv/csv_writer.h"
#include "text/byte_sink.h"
#include "text/csv_text.h"

namespace velunor {

// The columns of the window's CSV: x, y, z, r.
std::vector<Column> CircleColumns();

// The column of a name, letters in any case: x, y, z, r (radius), d (diameter), layer, shape,
// handle, tool; or its header's name ("X", "半径", ...).
std::optional<Column> ColumnNamed(std::string_view name);

// The shape of a drill mark: a POINT, whose radius is 0.
inline constexpr std::string_view kPointShape = "POINT";

// One hole as the scan finds it: its centre and radius, the name of the entity that drew it, and
// its layer and handle as UTF-8; hidden where that layer, or a reference that placed it, is off or
// frozen.
struct FoundHole {
  PlacedCircle circle;
  std::string_view shape;
  std::string_view layer;
  std::string_view handle;
  bool hidden = false;
};

// One line of a hole list: every number as it is written, the diameter too, its text, and its
// tool (T1, T2, ...; 0: none numbered).
struct HoleLine {
  double x = 0, y = 0, z = 0, r = 0, d = 0;
  std::string_view shape;
  std::string_view layer;
  std::string_view handle;
  std::uint32_t tool = 0;
  bool concentric = false;  // with a smaller hole, for a picture (the line does not say it)
  bool hidden = false;      // on a layer that is off or frozen, for a picture too
};

// The header line of `columns` (their names in double quotes, then CR LF), in the encoding of
// `encoder`, after a byte-order mark where it asks for one.
std::string HeaderLine(const std::vector<Column>& columns, CsvTextEncoder& encoder);

// Writes a hole list: the header names ("X", "Y", "Z", "半径", "直径", "画層", "図形",
// "ハンドル", "工具") of the columns in the order given, then one line per hole. Numbers are
// written as CsvWriter writes them. Text is always in double quotes, a double quote in it
// doubled. Header and text are in the encoding given; with the columns x, y, z, r in Shift-JIS
// every byte is CsvWriter's.
class HoleCsvWriter {
 public:
  HoleCsvWriter(ByteSink& sink, char separator, std::vector<Column> columns, CsvEncoding encoding);

  void WriteHeader();
  void Write(const HoleLine& hole);
  // A writer of the same separator, columns and encoding, to `sink`: lines made there are those
  // this one makes, to be written here in their turn by WriteLinesMadeAlike.
  std::unique_ptr<HoleCsvWriter> Alike(ByteSink& sink) const;
  void WriteLinesMadeAlike(std::string_view lines) { sink_.Write(lines); }
  // The hole table instead of the list: its header ("工具", "直径", "個数"; with `drills`, "ドリル"
  // after "直径"), then a line for each tool; with `drill` (nullptr: no such column) the stock
  // drill that drills it, empty where none fits.
  void WriteToolHeader(bool drills = false);
  void WriteTool(std::uint32_t tool, double diameter, const std::optional<double>* drill,
                 std::uint64_t count);

 private:
  void AppendText(std::string_view utf8);
  // A layer's or a shape's field, made once for all the holes that name it.
  void AppendSharedText(std::string_view utf8);
  // The field of `utf8`: encoded, in double quotes, a double quote in it doubled.
  std::string FieldOf(std::string_view utf8);
  void AppendNumber(double value);
  void AppendTool(std::uint32_t tool);

  ByteSink& sink_;
  char separator_;
  std::vector<Column> columns_;
  CsvEncoding encoding_;
  CsvTextEncoder encoder_;
  // The fields of the texts that many holes share (layers, shapes), encoded and quoted once.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> fields_;
  std::string line_;
};

}  // namespace velunor

#endif  // VELUNOR_CSV_HOLE_CSV_WRITER_H_
