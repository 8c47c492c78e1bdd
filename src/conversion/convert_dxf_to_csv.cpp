#include "conversion/convert_dxf_to_csv.h"

#include <unistd.h>

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "conversion/drawn_extent.h"
#include "conversion/preview_file.h"
#include "conversion/split_scan.h"
#include "csv/hole_csv_writer.h"
#include "holes/job_stages.h"
#include "platform/decimal_separator.h"
#include "platform/file_sink.h"
#include "platform/replacing_file.h"
#include "scan/circle_extraction.h"
#include "text/message.h"
#include "text/path_parts.h"

namespace velunor {
namespace {

// A binary DXF begins with this sentinel; read as text, its Ctrl-Z ends the text at once.
constexpr std::string_view kBinaryDxfSentinel("AutoCAD Binary DXF\r\n\x1A\0", 22);

void RefuseFormsWeCannotRead(DxfTextReader& reader) {
  const std::string_view start = reader.Start(kBinaryDxfSentinel.size());
  if (start == kBinaryDxfSentinel) {
    throw UnreadableDrawing(reader.name(),
                            Message(Translatable("a binary DXF file: save it as ASCII DXF")));
  }
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
    throw UnreadableDrawing(reader.name(),
                            Message(Translatable("a UTF-16 text: save it as ASCII DXF")));
  }
}

// The circles that the block references of ENTITIES would place, of the references that the scan
// met (read again from the start of a regular file up to the entities, for the blocks), or of all
// of them where it kept too many names to count them so; 0 for a stream, which cannot be read
// twice, and where the second reading fails: the count is for a report, and the conversion has
// succeeded.
std::uint64_t CirclesInBlocks(const DxfTextReader& reader, const ReferenceCopies& references,
                              const Split& split) {
  try {
    DxfTextReader again;
    if (!again.OpenAgain(reader)) return 0;
    return references.too_many() ? CountCirclesInBlocks(again, split)
                                 : CountCirclesInBlocks(again, references);
  } catch (const std::exception&) {
    return 0;
  }
}

// Counts the holes that --shapes would add to a conversion: those drawn otherwise than as
// circles, on the layers its hole list asks for.
class ShapeHoles final : public HoleSink {
 public:
  explicit ShapeHoles(const std::optional<HoleListOptions>& holes) : holes_(holes) {}

  HoleScanNeeds Needs() const override {
    HoleScanNeeds needs;
    needs.shapes = true;
    needs.text = holes_ && (!holes_->layers.empty() || !holes_->exclude_layers.empty());
    return needs;
  }
  void Start(const DrawingUnits&) override {}
  bool Wants(std::string_view layer) const override { return !holes_ || Selects(*holes_, layer); }
  HoleFate Write(const FoundHole& hole) override {
    found_ += hole.shape != ShapeName(Shape::kCircle);
    return HoleFate::kKept;
  }
  LeftOutAtTheEnd Finish() override { return {}; }
  std::uint64_t found() const { return found_; }

 private:
  const std::optional<HoleListOptions>& holes_;
  std::uint64_t found_ = 0;
};

// Where nothing is written, and --shapes would find holes drawn otherwise: how many, read again,
// for the hint of the report (0 where the reading fails, as above).
std::uint64_t HolesWithoutShapes(const DxfTextReader& reader, const ConversionRequest& request,
                                 const Split& split) {
  try {
    DxfTextReader again;
    if (!again.OpenAgain(reader)) return 0;
    ShapeHoles holes(request.holes);
    WriteHoleListAsCsv(again, holes, request.scan == CircleScan::kWorld, kMostPlacements, split);
    return holes.found();
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

Conversion WriteCsvToDescriptor(DxfTextReader& reader, int fd, const std::string& name,
                                const ConversionRequest& request, WrittenRows* rows) {
  RefuseFormsWeCannotRead(reader);
  FileSink sink(fd, name);
  const char separator = request.separator;
  const bool world = request.scan == CircleScan::kWorld;
  const RowScan scan = RowScanOf(request);
  // The circles' rows in other columns or rounded, where asked for.
  const std::optional<CircleFormat> format = CircleFormatOf(request);
  const CircleFormat* const circle_format = format ? &*format : nullptr;
  // The window's header, or that of the columns asked for, in the hole list's encoding.
  std::string header(kCsvHeader);
  if (request.encoding() != CsvEncoding::kShiftJis || format) {
    CsvTextEncoder encoder(request.encoding());
    header = HeaderLine(format ? format->columns : CircleColumns(), encoder);
  }
  // A preview's record of the rows is told of them in order: the parts keep their rows for their
  // turn.
  Split split = request.split;
  split.threads = request.Threads();
  Conversion result;
  if (scan == RowScan::kHoleList) {
    HoleListJob holes(sink, separator, *request.holes, split.threads, NamePart(reader.name()));
    const OriginKind origin = request.holes->origin.kind;
    if (origin == OriginKind::kLowerLeft || origin == OriginKind::kCenter) {
      holes.SetDrawnExtent(DrawnExtentOf(reader));
    }
    holes.Observe(rows);
    const WorldConversion list = WriteHoleListAsCsv(reader, holes, world, kMostPlacements, split);
    result = {list.circles, list.omitted, list.found_entities, list.insunits, holes.report()};
  } else if (scan == RowScan::kPlacedCircles) {
    const WorldConversion placed = WriteWorldCirclesAsCsv(
        reader, sink, separator, header, kMostPlacements, rows, split, circle_format);
    result = {placed.circles, placed.omitted, placed.found_entities, std::nullopt, {}};
  } else {
    std::int64_t size = 0;
    const bool count = request.counts_block_circles;
    const FlatCircles flat =
        split.Pays(reader, size)
            ? SplitScan::Write(reader, sink, separator, header, split, circle_format, count, rows)
            : WriteCirclesAsCsv(reader, sink, separator, header, rows, circle_format, count);
    result = {flat.circles, {}, flat.findings.found_entities, std::nullopt, {}};
    if (count && flat.findings.references) {
      result.omitted[HoleFate::kInBlocks] = CirclesInBlocks(reader, flat.references, split);
    }
  }
  const bool shapes = request.holes && request.holes->shapes;
  if (request.counts_block_circles && result.circles == 0 && !shapes) {
    result.omitted[HoleFate::kWithoutShapes] = HolesWithoutShapes(reader, request, split);
  }
  // The scans stop at the drawing's EOF, mostly before the reading has seen the file's end.
  reader.CheckUnchanged();
  sink.Flush();
  return result;
}

namespace {

// The CSV of the drawing open in `reader`, written by `write_csv`, and its preview where the
// request asks for one; `csv` (nullptr for standard output) and the preview are replaced only
// once both are written, together.
template <typename WriteCsv>
Conversion WithPreview(DxfTextReader& reader, const ConversionRequest& request, WriteCsv write_csv,
                       ReplacingFile* csv) {
  if (request.preview.empty()) {
    const Conversion result = write_csv(nullptr);
    if (csv != nullptr) csv->Commit();
    return result;
  }
  ReplacingFile preview(request.preview, reader.fd());
  try {
    PictureRecorder recorder;
    const Conversion result = write_csv(&recorder);
    WritePreview(reader, request, recorder, result, preview.fd(), request.preview);
    if (csv != nullptr) {
      ReplacingFile::CommitTogether(*csv, preview);
    } else {
      preview.Commit();
    }
    return result;
  } catch (...) {
    preview.Discard();
    throw;
  }
}

}  // namespace

Conversion ConvertDxfFile(DxfTextReader& reader, const std::string& csv_path,
                          const ConversionRequest& request) {
  ReplacingFile destination(csv_path, reader.fd());
  try {
    return WithPreview(
        reader, request,
        [&](WrittenRows* rows) {
          return WriteCsvToDescriptor(reader, destination.fd(), csv_path, request, rows);
        },
        &destination);
  } catch (...) {
    destination.Discard();
    throw;
  }
}

Conversion ConvertDxfFile(const std::string& dxf_path, const std::string& csv_path, char separator,
                          CircleScan scan) {
  DxfTextReader reader;
  reader.Open(dxf_path);
  ConversionRequest request;
  request.separator = separator;
  request.scan = scan;
  const Conversion result = ConvertDxfFile(reader, csv_path, request);
  reader.Close();
  return result;
}

Conversion Convert(const ConversionRequest& request, const StreamNames& names) {
  DxfTextReader reader;
  if (request.source == kStandardStream) {
    reader.Open(UniqueFd(::dup(STDIN_FILENO)), names.input);
  } else {
    reader.Open(request.source);
  }
  if (request.destination == kStandardStream) {
    return WithPreview(
        reader, request,
        [&](WrittenRows* rows) {
          return WriteCsvToDescriptor(reader, STDOUT_FILENO, names.output, request, rows);
        },
        nullptr);
  }
  return ConvertDxfFile(reader, request.destination, request);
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
