#include "conversion/convert_dxf_to_csv.h"

#include <exception>

#include "conversion/circle_extraction.h"
#include "conversion/decimal_separator.h"
#include "platform/file_sink.h"
#include "platform/replacing_file.h"

namespace velunor {

std::uint64_t WriteCsvToDescriptor(DxfTextReader& reader, int fd, const std::string& name, char separator) {
  FileSink sink(fd, name);
  const std::uint64_t circles = WriteCirclesAsCsv(reader, sink, separator);
  sink.Flush();
  return circles;
}

std::uint64_t ConvertDxfFile(DxfTextReader& reader, const std::string& csv_path, char separator) {
  ReplacingFile destination(csv_path, reader.fd());
  const std::uint64_t circles = WriteCsvToDescriptor(reader, destination.fd(), csv_path, separator);
  destination.Commit();
  return circles;
}

std::uint64_t ConvertDxfFile(const std::string& dxf_path, const std::string& csv_path, char separator) {
  DxfTextReader reader;
  reader.Open(dxf_path);
  const std::uint64_t circles = ConvertDxfFile(reader, csv_path, separator);
  reader.Close();
  return circles;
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
