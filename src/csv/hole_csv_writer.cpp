/*
 * Builds the text of hole lists and tool tables: a header of quoted names, then one line per hole
 * or tool, each sent to the sink whole. Column names come from one table that serves both the
 * headers and the lookup of a name. Text goes through the encoder and is then quoted, while
 * numbers share the quoting of the circle CSV. The line buffer, the encoder and the kept fields
 * belong to one writer and change as it writes. The header has to be written first, since it
 * carries any byte-order mark.
 */
#include "csv/hole_csv_writer.h"

#include <utility>

#include "numbers/coordinate.h"
#include "text/ascii_case.h"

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
    {"tool", "\xE5\xB7\xA5\xE5\x85\xB7"},                            // 工具
};
constexpr std::string_view kCountHeader = "\xE5\x80\x8B\xE6\x95\xB0";              // 個数
constexpr std::string_view kDrillHeader = "\xE3\x83\x89\xE3\x83\xAA\xE3\x83\xAB";  // ドリル
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The enumerator is the index into the table, so a new column needs its row at the same position.
std::string_view HeaderOf(Column column) {
  return kColumnNames[static_cast<std::size_t>(column)].header;
}

// A header line of these names in double quotes, in the encoding of `encoder`, after a byte-order
// mark where it asks for one.
std::string NamesLine(const std::vector<std::string_view>& names, CsvTextEncoder& encoder) {
  std::string line(encoder.encoding() == CsvEncoding::kUtf8WithBom ? kByteOrderMark : "");
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) line += ',';
    // No name holds a double quote: none is doubled.
    line += '"' + encoder.Encode(names[i]) + '"';
  }
  return line + "\r\n";
}

}  // namespace

// Options match in any ASCII case, so LAYER finds layer, but a header name has to match byte for
// byte in UTF-8. The row number found is the column itself; an unknown name gives nullopt.
std::optional<Column> ColumnNamed(std::string_view name) {
  const std::string upper = UpperAsciiText(name);
  for (std::size_t i = 0; i < std::size(kColumnNames); ++i) {
    if (UpperAsciiText(kColumnNames[i].option) == upper || kColumnNames[i].header == name) {
      return static_cast<Column>(i);
    }
  }
  return std::nullopt;
}

std::vector<Column> CircleColumns() {
  return {Column::kX, Column::kY, Column::kZ, Column::kRadius};
}

std::string HeaderLine(const std::vector<Column>& columns, CsvTextEncoder& encoder) {
  std::vector<std::string_view> names;
  for (const Column column : columns) names.push_back(HeaderOf(column));
  return NamesLine(names, encoder);
}

HoleCsvWriter::HoleCsvWriter(ByteSink& sink, char separator, std::vector<Column> columns,
                             CsvEncoding encoding)
    : sink_(sink),
      separator_(separator),
      columns_(std::move(columns)),
      encoding_(encoding),
      encoder_(encoding) {}

// The new writer gets its own encoder, line buffer and empty store of fields, so the two share no
// state that changes through this class.
std::unique_ptr<HoleCsvWriter> HoleCsvWriter::Alike(ByteSink& sink) const {
  return std::make_unique<HoleCsvWriter>(sink, separator_, columns_, encoding_);
}

std::string HoleCsvWriter::FieldOf(std::string_view utf8) {
  const std::string text = encoder_.Encode(utf8);
  std::string field = "\"";
  // Each pass copies up to and including the next quote, then adds a second one: a"b is copied as
  // a" and ", then b, giving "a""b". The search runs on encoded text, which works because neither
  // UTF-8 nor Shift-JIS uses the byte 0x22 inside a longer character.
  for (std::size_t start = 0;;) {
    const std::size_t quote = text.find('"', start);
    field.append(text, start, quote == std::string::npos ? std::string::npos : quote + 1 - start);
    if (quote == std::string::npos) break;
    field += '"';  // doubled
    start = quote + 1;
  }
  return field + '"';
}

void HoleCsvWriter::AppendText(std::string_view utf8) { line_ += FieldOf(utf8); }

void HoleCsvWriter::AppendSharedText(std::string_view utf8) {
  // A drawing of a million layer names keeps no more than this many fields, and a name of a MiB
  // is encoded again each time rather than kept twice over (as the name and as its field).
  constexpr std::size_t kMostKept = 4096;
  constexpr std::size_t kLongestKept = 1024;
  // The transparent hash lets the view be looked up without first making a string of it.
  const auto kept = fields_.find(utf8);
  if (kept != fields_.end()) {
    line_ += kept->second;
    return;
  }
  std::string field = FieldOf(utf8);
  line_ += field;
  // Nothing is evicted: once the store is full, later names are encoded each time. The length is
  // that of the UTF-8 name, so 1024 bytes are kept and 1025 are not. The field is moved from here,
  // so the line has to take its copy before.
  if (fields_.size() < kMostKept && utf8.size() <= kLongestKept) {
    fields_.emplace(utf8, std::move(field));
  }
}

void HoleCsvWriter::AppendNumber(double value) {
  char text[kCoordinateRoom + 2];
  line_.append(text, AppendCsvNumber(value, separator_, text));
}

void HoleCsvWriter::AppendTool(std::uint32_t tool) { line_ += "\"T" + std::to_string(tool) + '"'; }

void HoleCsvWriter::WriteHeader() { sink_.Write(HeaderLine(columns_, encoder_)); }

void HoleCsvWriter::Write(const HoleLine& hole) {
  line_.clear();
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    // The comma depends on the position, not on the line's content, so an empty field would still
    // be separated.
    if (i > 0) line_ += ',';
    switch (columns_[i]) {
      case Column::kX: AppendNumber(hole.x); break;
      case Column::kY: AppendNumber(hole.y); break;
      case Column::kZ: AppendNumber(hole.z); break;
      case Column::kRadius: AppendNumber(hole.r); break;
      case Column::kDiameter: AppendNumber(hole.d); break;
      case Column::kLayer: AppendSharedText(hole.layer); break;
      case Column::kShape: AppendSharedText(hole.shape); break;
      case Column::kHandle: AppendText(hole.handle); break;
      case Column::kTool: AppendTool(hole.tool); break;
    }
  }
  line_ += "\r\n";
  sink_.Write(line_);
}

void HoleCsvWriter::WriteToolHeader(bool drills) {
  std::vector<std::string_view> names{HeaderOf(Column::kTool), HeaderOf(Column::kDiameter)};
  if (drills) names.push_back(kDrillHeader);
  names.push_back(kCountHeader);
  sink_.Write(NamesLine(names, encoder_));
}

// A null drill means no such column, and a pointer to an empty optional means an empty field: tool
// 2 with 12 holes and no fitting drill gives "T2", the diameter, nothing, then 12. The pointer has
// to be non-null exactly when the header was written with drills, or the fields do not line up
// with their names.
void HoleCsvWriter::WriteTool(std::uint32_t tool, double diameter,
                              const std::optional<double>* drill, std::uint64_t count) {
  line_.clear();
  AppendTool(tool);
  line_ += ',';
  AppendNumber(diameter);
  if (drill != nullptr) {
    line_ += ',';
    if (drill->has_value()) AppendNumber(**drill);
  }
  line_ += ',' + std::to_string(count) + "\r\n";
  sink_.Write(line_);
}

}  // namespace velunor
