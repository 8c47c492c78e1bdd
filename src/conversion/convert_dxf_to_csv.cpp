#include "conversion/convert_dxf_to_csv.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>

#include "conversion/circle_extraction.h"
#include "conversion/decimal_separator.h"
#include "conversion/dxf_text_reader.h"
#include "platform/file_sink.h"
#include "platform/replacing_file.h"
#include "platform/system_error.h"

namespace velunor {
namespace {

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

std::uint64_t ConvertDxfFile(const std::string& dxf_path, const std::string& csv_path, char separator) {
  DxfTextReader reader;
  reader.Open(dxf_path);
  if (IsSameFile(dxf_path, csv_path)) throw SystemError(EINVAL, "cannot write over the source", csv_path);
  ReplacingFile destination(csv_path);
  FileSink sink(destination.fd(), csv_path);
  const std::uint64_t circles = WriteCirclesAsCsv(reader, sink, separator);
  sink.Flush();
  destination.Commit();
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
