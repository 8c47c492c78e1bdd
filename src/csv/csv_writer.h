#ifndef VELUNOR_CSV_CSV_WRITER_H_
#define VELUNOR_CSV_CSV_WRITER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/hole_fate.h"
#include "csv/written_rows.h"
#include "text/byte_sink.h"

namespace velunor {

// The header line: "X","Y","Z","半径" in code page 932, then CR LF.
constexpr std::string_view kCsvHeader = "\"X\",\"Y\",\"Z\",\"\x94\xBC\x8C\x61\"\r\n";

// The columns that a hole list may have.
enum class Column : std::uint8_t { kX, kY, kZ, kRadius, kDiameter, kLayer, kShape, kHandle, kTool };

// The window's rows as a command line may ask for them, without choosing other rows: the columns
// of numbers (x, y, z, r, d, in any order, any of them again), each number rounded to `digits`
// decimals where given (half to even, on the exact binary value).
struct CircleFormat {
  std::vector<Column> columns;
  std::optional<int> digits;
};

// One line of the CSV: a circle's centre and radius.
struct PlacedCircle {
  double x = 0;
  double y = 0;
  double z = 0;
  double r = 0;
};

// `value` as a line of `format` writes it: rounded to its digits, where it has them (nullptr: as
// it is).
double AsFormatted(double value, const CircleFormat* format);

// Where a scan sends each circle it writes: the CSV, or a tee that records it for a picture too.
class CircleOutput {
 public:
  virtual ~CircleOutput() = default;
  virtual void Write(const PlacedCircle& circle) = 0;
  // A round shape that the scan does not write, placed, and why: for a picture.
  virtual void NotTaken(const PlacedCircle& circle, HoleFate why) {
    static_cast<void>(circle), static_cast<void>(why);
  }
};

// Writes `value` as FormatCoordinate does at `out`, which has room for kCoordinateRoom + 2 bytes,
// in double quotes when the separator is "," and the text holds it. Returns the end.
char* AppendCsvNumber(double value, char separator, char* out);

// Writes the CSV lines of circles to a sink: X,Y,Z,R as FormatCoordinate writes them with one
// decimal separator, and CR LF after every line. When the separator is ",", a number that
// contains it is put in double quotes, so that every line still holds four fields.
class CsvWriter final : public CircleOutput {
 public:
  // `header`: the header line, kCsvHeader or that of the same columns in another encoding.
  // `format`: the columns and rounding of each line, which must outlive the writer; nullptr:
  // x, y, z, r as written.
  CsvWriter(ByteSink& sink, char separator, std::string_view header = kCsvHeader,
            const CircleFormat* format = nullptr)
      : sink_(sink), separator_(separator), header_(header), format_(format) {}
  // A writer of the same separator, header and format to `sink`.
  CsvWriter Alike(ByteSink& sink) const { return CsvWriter(sink, separator_, header_, format_); }

  void WriteHeader() { sink_.Write(header_); }
  void WriteCircle(const PlacedCircle& circle) {
    if (format_ != nullptr) return WriteFormatted(circle);
    WriteAsWritten(circle);
  }
  void Write(const PlacedCircle& circle) override { WriteCircle(circle); }
  ByteSink& sink() const { return sink_; }
  char separator() const { return separator_; }
  const CircleFormat* format() const { return format_; }

 private:
  void WriteAsWritten(const PlacedCircle& circle);
  void WriteFormatted(const PlacedCircle& circle);

  ByteSink& sink_;
  char separator_;
  std::string_view header_;
  const CircleFormat* format_;
};

// The circles written to `csv`, each told to `rows` too, as the line writes it: a picture's record
// beside the CSV.
// Tells `rows` of a circle that `csv` writes, as it writes it.
void TellRow(const CsvWriter& csv, const PlacedCircle& circle, WrittenRows& rows);

class RecordedCircles final : public CircleOutput {
 public:
  RecordedCircles(CsvWriter& csv, WrittenRows& rows) : csv_(csv), rows_(rows) {}
  void Write(const PlacedCircle& circle) override;
  void NotTaken(const PlacedCircle& circle, HoleFate why) override {
    rows_.NotTaken(circle.x, circle.y, 2 * circle.r, why);
  }

 private:
  CsvWriter& csv_;
  WrittenRows& rows_;
};

}  // namespace velunor

#endif  // VELUNOR_CSV_CSV_WRITER_H_
