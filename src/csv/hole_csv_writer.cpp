#include "csv/hole_csv_writer.h"

#include <utility>

#include "numbers/coordinate.h"

namespace velunor {
namespace {

struct ColumnName {
  std::string_view option;
  std::string_view header;  // UTF-8
};
// In the order of Column.
constexpr ColumnName kColumnNames[] = {
    {"x", "X"},
    {"y", "Y"},
    {"z", "Z"},
    {"r", "\xE5\x8D\x8A\xE5\xBE\x84"},                               // 半径
    {"d", "\xE7\x9B\xB4\xE5\xBE\x84"},                               // 直径
    {"layer", "\xE7\x94\xBB\xE5\xB1\xA4"},                           // 画層
    {"shape", "\xE5\x9B\xB3\xE5\xBD\xA2"},                           // 図形
    {"handle", "\xE3\x83\x8F\xE3\x83\xB3\xE3\x83\x89\xE3\x83\xAB"},  // ハンドル
};

}  // namespace

std::optional<Column> ColumnNamed(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kColumnNames); ++i) {
    if (kColumnNames[i].option == name) return static_cast<Column>(i);
  }
  return std::nullopt;
}

std::vector<Column> CircleColumns() {
  return {Column::kX, Column::kY, Column::kZ, Column::kRadius};
}

std::string HeaderLine(const std::vector<Column>& columns, CsvTextEncoder& encoder) {
  std::string line;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) line += ',';
    // No name holds a double quote: none is doubled.
    line += '"' + encoder.Encode(kColumnNames[static_cast<std::size_t>(columns[i])].header) + '"';
  }
  return line + "\r\n";
}

HoleCsvWriter::HoleCsvWriter(ByteSink& sink, char separator, std::vector<Column> columns,
                             CsvEncoding encoding)
    : sink_(sink), separator_(separator), columns_(std::move(columns)), encoder_(encoding) {}

void HoleCsvWriter::AppendText(std::string_view utf8) {
  const std::string text = encoder_.Encode(utf8);
  line_ += '"';
  for (std::size_t start = 0;;) {
    const std::size_t quote = text.find('"', start);
    line_.append(text, start, quote == std::string::npos ? std::string::npos : quote + 1 - start);
    if (quote == std::string::npos) break;
    line_ += '"';  // doubled
    start = quote + 1;
  }
  line_ += '"';
}

void HoleCsvWriter::AppendNumber(double value) {
  char text[kCoordinateRoom + 2];
  line_.append(text, AppendCsvNumber(value, separator_, text));
}

void HoleCsvWriter::WriteHeader() { sink_.Write(HeaderLine(columns_, encoder_)); }

void HoleCsvWriter::Write(const HoleRow& hole) {
  line_.clear();
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) line_ += ',';
    switch (columns_[i]) {
      case Column::kX: AppendNumber(hole.circle.x); break;
      case Column::kY: AppendNumber(hole.circle.y); break;
      case Column::kZ: AppendNumber(hole.circle.z); break;
      case Column::kRadius: AppendNumber(hole.circle.r); break;
      case Column::kDiameter: AppendNumber(2 * hole.circle.r); break;
      case Column::kLayer: AppendText(hole.layer); break;
      case Column::kShape: AppendText(hole.shape); break;
      case Column::kHandle: AppendText(hole.handle); break;
    }
  }
  line_ += "\r\n";
  sink_.Write(line_);
}

}  // namespace velunor
