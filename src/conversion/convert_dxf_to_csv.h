#ifndef VELUNOR_CONVERSION_CONVERT_DXF_TO_CSV_H_
#define VELUNOR_CONVERSION_CONVERT_DXF_TO_CSV_H_

#include <cstdint>
#include <string>

#include "conversion/dxf_text_reader.h"

namespace velunor {

// Converts the circles of the drawing open in `reader` into the CSV file at `csv_path`, with the
// decimal separator given. The CSV replaces an existing file only when everything succeeded;
// see ReplacingFile. A destination that is the file being read is refused (EINVAL).
// Returns the number of circle lines. Throws std::system_error, the errors of ReplacingFile and
// the reader, and whatever else fails (std::bad_alloc); an existing destination is then
// unchanged. CoordinateOverflow is never thrown.
std::uint64_t ConvertDxfFile(DxfTextReader& reader, const std::string& csv_path, char separator);

// The same for the DXF file at `dxf_path`, which must be a regular file.
std::uint64_t ConvertDxfFile(const std::string& dxf_path, const std::string& csv_path, char separator);

// Writes the CSV of the drawing open in `reader` to the open descriptor `fd` as it goes, for a
// stream such as standard output; `name` names it in error messages. Returns the number of
// circle lines; throws as ConvertDxfFile does, when part of the CSV may have been written.
std::uint64_t WriteCsvToDescriptor(DxfTextReader& reader, int fd, const std::string& name, char separator);

// Converts `dxfPath` into `csvBase` + ".csv" with the process's decimal separator. True when the
// whole source was read and the destination written; false on any failure, after which an
// existing destination is exactly as it was and no temporary file is left.
bool ConvertDxfToCsv(const std::string& dxfPath, const std::string& csvBase);

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_CONVERT_DXF_TO_CSV_H_
