/*
 * Turns circles into comma-separated lines and hands each finished line to a byte sink in one
 * call. Numbers pass through one quoting helper, either as they are or, with a format, in chosen
 * columns after rounding. A recorder is told values rounded by the same function, so its record
 * agrees with the text.
 */
#include "csv/csv_writer.h"

#include <cstring>

#include "numbers/coordinate.h"
#include "numbers/decimal_rounding.h"

namespace velunor {

// Digits of 0 still round, to whole numbers, because the test is for presence.
double AsFormatted(double value, const CircleFormat* format) {
  return format != nullptr && format->digits ? RoundToDecimals(value, *format->digits) : value;
}

char* AppendCsvNumber(double value, char separator, char* out) {
  const std::size_t length = FormatCoordinate(value, separator, out);
  if (separator != ',' || std::memchr(out, ',', length) == nullptr) return out + length;
  // The text moves up one byte for the opening quote, and the ranges overlap, hence memmove: 1,5
  // of length 3 becomes "1,5" and the end is out + 5.
  std::memmove(out + 1, out, kMaxCoordinateText);
  out[0] = '"';
  out[length + 1] = '"';
  return out + length + 2;
}

void CsvWriter::WriteAsWritten(const PlacedCircle& circle) {
  // Four numbers, each with the room that FormatCoordinate needs and two quotes, three commas
  // and the line end.
  char line[4 * (kCoordinateRoom + 2) + 3 + 2];
  char* p = AppendCsvNumber(circle.x, separator_, line);
  *p++ = ',';
  p = AppendCsvNumber(circle.y, separator_, p);
  *p++ = ',';
  p = AppendCsvNumber(circle.z, separator_, p);
  *p++ = ',';
  p = AppendCsvNumber(circle.r, separator_, p);
  *p++ = '\r';
  *p++ = '\n';
  sink_.Write(std::string_view(line, static_cast<std::size_t>(p - line)));
}

void CsvWriter::WriteFormatted(const PlacedCircle& circle) {
  const auto rounded = [&](double value) { return AsFormatted(value, format_); };
  // The diameter is rounded after doubling: to one decimal, r = 0.26 gives 0.5, not twice 0.3.
  const double x = rounded(circle.x), y = rounded(circle.y), d = rounded(2 * circle.r);
  std::string line;
  char number[kCoordinateRoom + 2];
  for (const Column column : format_->columns) {
    if (!line.empty()) line += ',';
    const double value = column == Column::kX          ? x
                         : column == Column::kY        ? y
                         : column == Column::kZ        ? rounded(circle.z)
                         : column == Column::kDiameter ? d
                                                       : rounded(circle.r);
    line.append(number, AppendCsvNumber(value, separator_, number));
  }
  line += "\r\n";
  sink_.Write(line);
}

void TellRow(const CsvWriter& csv, const PlacedCircle& circle, WrittenRows& rows) {
  const CircleFormat* format = csv.format();
  // A circle has no layer or tool here: empty and 0.
  rows.Written(AsFormatted(circle.x, format), AsFormatted(circle.y, format),
               AsFormatted(2 * circle.r, format), {}, 0);
}

void RecordedCircles::Write(const PlacedCircle& circle) {
  csv_.WriteCircle(circle);
  TellRow(csv_, circle, rows_);
}

}  // namespace velunor
