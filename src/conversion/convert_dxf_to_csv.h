#ifndef VELUNOR_CONVERSION_CONVERT_DXF_TO_CSV_H_
#define VELUNOR_CONVERSION_CONVERT_DXF_TO_CSV_H_

#include <cstdint>
#include <string>

#include "conversion/conversion_request.h"
#include "drawing/world_circles.h"
#include "platform/system_error.h"
#include "reader/dxf_text_reader.h"

namespace velunor {

struct Conversion {
  std::uint64_t circles = 0;    // circle lines written
  OmissionCounts omitted;       // what a scan in world coordinates or a hole list left out
  bool found_entities = false;  // false: the text has no ENTITIES section, so may be no drawing
  // The drawing's unit ($INSUNITS; 0: none stated), where the scan read it: with a hole list that
  // chooses rows or columns.
  std::optional<int> insunits;
  DrillJobReport drill_job;  // of such a hole list
};

// A drawing in a form that this program cannot read: a binary DXF, or a text in UTF-16. Read as
// ASCII it would give a CSV without circles, as if the drawing had none.
class UnreadableDrawing : public FileProblem {
 public:
  using FileProblem::FileProblem;
};

// Converts the circles of the drawing open in `reader` into the CSV file at `csv_path`, as
// `request` asks (see ConversionRequest for the choice of the scan). The CSV replaces an existing
// file only when everything succeeded; see ReplacingFile. A destination that is the file being read
// is refused (DestinationIsSource). Throws UnreadableDrawing, std::system_error, the errors of
// ReplacingFile, the reader and the scan, and whatever else fails (std::bad_alloc); an existing
// destination is then unchanged, and the temporary file gone (else TemporaryFileLeft, holding the
// first error). CoordinateOverflow is never thrown. A large file converted by the flat scan is
// split between `request.threads` threads (see SplitScan), with the same result.
Conversion ConvertDxfFile(DxfTextReader& reader, const std::string& csv_path,
                          const ConversionRequest& request);

// The same for the DXF file at `dxf_path`, which must be a regular file.
Conversion ConvertDxfFile(const std::string& dxf_path, const std::string& csv_path, char separator,
                          CircleScan scan = CircleScan::kFlat);

// Writes the CSV of the drawing open in `reader` to the open descriptor `fd` as it goes, for a
// stream such as standard output; `name` names it in error messages. Throws as ConvertDxfFile
// does, when part of the CSV may have been written.
// `rows`, where given, is told of each row written and each round shape not taken.
Conversion WriteCsvToDescriptor(DxfTextReader& reader, int fd, const std::string& name,
                                const ConversionRequest& request, WrittenRows* rows = nullptr);

// Converts the request's source into its destination, either of which may be a stream
// (kStandardStream), named in messages as `names` says: a file destination as ConvertDxfFile
// replaces it, a stream as WriteCsvToDescriptor writes it. Where the request asks for a preview,
// it is written beside, through a replacement of its own that is committed right after the CSV's
// (and not at all where the conversion fails).
Conversion Convert(const ConversionRequest& request, const StreamNames& names = {});

// Converts `dxfPath` into `csvBase` + ".csv" with the process's decimal separator. True when the
// whole source was read and the destination written; false on any failure, after which an
// existing destination is exactly as it was and no temporary file is left.
bool ConvertDxfToCsv(const std::string& dxfPath, const std::string& csvBase);

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_CONVERT_DXF_TO_CSV_H_
