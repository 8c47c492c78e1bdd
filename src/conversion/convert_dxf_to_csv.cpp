#include "conversion/convert_dxf_to_csv.h"

#include <exception>

#include "conversion/circle_extraction.h"
#include "conversion/decimal_separator.h"
#include "platform/file_sink.h"
#include "platform/replacing_file.h"

namespace velunor {

Conversion WriteCsvToDescriptor(DxfTextReader& reader, int fd, const std::string& name, char separator,
                                CircleScan scan) {
  FileSink sink(fd, name);
  Conversion result;
  if (scan == CircleScan::kWorld) {
    const WorldConversion world = WriteWorldCirclesAsCsv(reader, sink, separator);
    result = {world.circles, world.omitted};
  } else {
    result.circles = WriteCirclesAsCsv(reader, sink, separator);
  }
  sink.Flush();
  return result;
}

Conversion ConvertDxfFile(DxfTextReader& reader, const std::string& csv_path, char separator, CircleScan scan) {
  ReplacingFile destination(csv_path, reader.fd());
  const Conversion result = WriteCsvToDescriptor(reader, destination.fd(), csv_path, separator, scan);
  destination.Commit();
  return result;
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
