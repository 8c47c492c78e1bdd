#include "csv/csv_writer.h"

#include <cstring>

#include "numbers/coordinate.h"

namespace velunor {

char* AppendCsvNumber(double value, char separator, char* out) {
  const std::size_t length = FormatCoordinate(value, separator, out);
  if (separator != ',' || std::memchr(out, ',', length) == nullptr) return out + length;
  std::memmove(out + 1, out, kMaxCoordinateText);
  out[0] = '"';
  out[length + 1] = '"';
  return out + length + 2;
}

void CsvWriter::WriteCircle(const CircleRow& circle) {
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
  if (rows_ != nullptr) rows_->Written(circle.x, circle.y, 2 * circle.r, {}, 0);
}

}  // namespace velunor
