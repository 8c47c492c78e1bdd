#include "conversion/convert_dxf_to_csv.h"

#include <exception>
#include <string_view>

#include "conversion/two_core_scan.h"
#include "platform/decimal_separator.h"
#include "platform/file_sink.h"
#include "platform/replacing_file.h"
#include "scan/circle_extraction.h"
#include "text/translation.h"

namespace velunor {
namespace {

// A binary DXF begins with this sentinel; read as text, its Ctrl-Z ends the text at once.
constexpr std::string_view kBinaryDxfSentinel("AutoCAD Binary DXF\r\n\x1A\0", 22);

void RefuseFormsWeCannotRead(DxfTextReader& reader) {
  const std::string_view start = reader.Start(kBinaryDxfSentinel.size());
  if (start == kBinaryDxfSentinel) {
    throw UnreadableDrawing(reader.name(), Translated("a binary DXF file: save it as ASCII DXF"));
  }
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
    throw UnreadableDrawing(reader.name(), Translated("a UTF-16 text: save it as ASCII DXF"));
  }
}

}  // namespace

Conversion WriteCsvToDescriptor(DxfTextReader& reader, int fd, const std::string& name,
                                char separator, CircleScan scan, const HoleList* holes,
                                bool second_core) {
  RefuseFormsWeCannotRead(reader);
  FileSink sink(fd, name);
  Conversion result;
  if (holes != nullptr) {
    const WorldConversion list = WriteHoleListAsCsv(reader, sink, separator, *holes);
    result = {list.circles, list.omitted, list.found_entities, list.insunits};
  } else if (scan == CircleScan::kWorld) {
    const WorldConversion world = WriteWorldCirclesAsCsv(reader, sink, separator);
    result = {world.circles, world.omitted, world.found_entities, 0};
  } else {
    const FlatCircles flat = second_core && TwoCoreScan::Pays(reader)
                                 ? TwoCoreScan::Write(reader, sink, separator)
                                 : WriteCirclesAsCsv(reader, sink, separator);
    result = {flat.circles, {}, flat.found_entities, 0};
  }
  // The scans stop at the drawing's EOF, mostly before the reading has seen the file's end.
  reader.CheckUnchanged();
  sink.Flush();
  return result;
}

Conversion ConvertDxfFile(DxfTextReader& reader, const std::string& csv_path, char separator,
                          CircleScan scan, const HoleList* holes, bool second_core) {
  ReplacingFile destination(csv_path, reader.fd());
  try {
    const Conversion result = WriteCsvToDescriptor(reader, destination.fd(), csv_path, separator,
                                                   scan, holes, second_core);
    destination.Commit();
    return result;
  } catch (...) {
    destination.Discard();
    throw;
  }
}

Conversion ConvertDxfFile(const std::string& dxf_path, const std::string& csv_path, char separator,
                          CircleScan scan) {
  DxfTextReader reader;
  reader.Open(dxf_path);
  const Conversion result = ConvertDxfFile(reader, csv_path, separator, scan);
  reader.Close();
  return result;
}

bool ConvertDxfToCsv(const std::string& dxfPath, const std::string& csvBase) {
  try {
    ConvertDxfFile(dxfPath, csvBase + ".csv", DecimalSeparator());
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace velunor
