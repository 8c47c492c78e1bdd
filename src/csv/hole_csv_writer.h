#ifndef VELUNOR_CSV_HOLE_CSV_WRITER_H_
#define VELUNOR_CSV_HOLE_CSV_WRITER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/csv_writer.h"
#include "text/byte_sink.h"
#include "text/csv_text.h"

namespace velunor {

// The columns that a hole list may have.
enum class Column : std::uint8_t { kX, kY, kZ, kRadius, kDiameter, kLayer, kShape, kHandle };

// The columns of the window's CSV: x, y, z, r.
std::vector<Column> CircleColumns();

// The column of a name: x, y, z, r (radius), d (diameter), layer, shape, handle.
std::optional<Column> ColumnNamed(std::string_view name);

// One hole: its centre and radius, the name of the entity that drew it, and its layer and handle
// as UTF-8.
struct HoleRow {
  CircleRow circle;
  std::string_view shape;
  std::string_view layer;
  std::string_view handle;
};

// Writes a hole list: the header names ("X", "Y", "Z", "半径", "直径", "画層", "図形",
// "ハンドル") of the columns in the order given, then one line per hole. Numbers are written as
// CsvWriter writes them; the diameter is twice the radius. Text is always in double quotes, a
// double quote in it doubled. Header and text are in the encoding given; with the columns x, y,
// z, r in Shift-JIS every byte is CsvWriter's.
// The header line of `columns` (their names in double quotes, then CR LF), in the encoding of
// `encoder`.
std::string HeaderLine(const std::vector<Column>& columns, CsvTextEncoder& encoder);

class HoleCsvWriter {
 public:
  HoleCsvWriter(ByteSink& sink, char separator, std::vector<Column> columns, CsvEncoding encoding);

  void WriteHeader();
  void Write(const HoleRow& hole);

 private:
  void AppendText(std::string_view utf8);
  void AppendNumber(double value);

  ByteSink& sink_;
  char separator_;
  std::vector<Column> columns_;
  CsvTextEncoder encoder_;
  std::string line_;
};

}  // namespace velunor

#endif  // VELUNOR_CSV_HOLE_CSV_WRITER_H_
