#ifndef VELUNOR_CONVERSION_CONVERT_DXF_TO_CSV_H_
#define VELUNOR_CONVERSION_CONVERT_DXF_TO_CSV_H_

#include <cstdint>
#include <string>

namespace velunor {

// Converts the circles of the DXF file at `dxf_path` into the CSV file at `csv_path`, with the
// decimal separator given. The CSV replaces an existing file only when everything succeeded;
// see ReplacingFile. A destination that is the source file itself is refused (EINVAL).
// Returns the number of circle lines. Throws std::system_error, CoordinateOverflow never, and
// whatever else fails (std::bad_alloc); an existing destination is then unchanged.
std::uint64_t ConvertDxfFile(const std::string& dxf_path, const std::string& csv_path, char separator);

// Converts `dxfPath` into `csvBase` + ".csv" with the process's decimal separator. True when the
// whole source was read and the destination written; false on any failure, after which an
// existing destination is exactly as it was and no temporary file is left.
bool ConvertDxfToCsv(const std::string& dxfPath, const std::string& csvBase);

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_CONVERT_DXF_TO_CSV_H_
