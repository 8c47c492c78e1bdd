#include "conversion/split_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "csv/csv_writer.h"
#include "reader/parts_in_turn.h"
#include "text/kept_bytes.h"

namespace velunor {
namespace {

// What the parts taken gave; touched only by the thread whose turn it is.
struct Joined {
  std::uint64_t circles = 0;
  ReferenceCopies references;
  std::exception_ptr failure;
};

// One thread's scans of parts: each part's lines kept, and taken in its turn; a part scanned
// again, straight to the sink, where its start was guessed wrong or where it kept too much.
class FlatPart {
 public:
  FlatPart(const DxfTextReader& whole, ByteSink& sink, char separator, const CircleFormat* format,
           bool references_wanted, Joined& joined, std::size_t most_kept_bytes, WrittenRows* rows)
      : whole_(whole),
        sink_(sink),
        separator_(separator),
        format_(format),
        references_wanted_(references_wanted),
        joined_(joined),
        reader_(whole.buffer_size()),
        csv_(most_kept_bytes),
        rows_(rows) {}

  void Scan(std::int64_t from, bool /*known*/, const FilePart& part) {
    csv_.Clear();
    kept_circles_.clear();
    kept_too_much_ = false;
    if (from < 0) {
      stretch_ = {};
      circles_ = 0;
      references_.Clear();
      failure_ = nullptr;
      return;
    }
    try {
      ScanInto(csv_, from, part, true);
    } catch (const KeptTooMuch&) {
      kept_too_much_ = true;
    }
  }

  bool Take(std::int64_t at, const FilePart& part, std::int64_t& landing) {
    try {
      // A failure before the part's first pair of code 0 may come of a wrong guess of its start.
      if (stretch_.first != at || kept_too_much_) {
        csv_.Clear();
        kept_circles_.clear();
        ScanInto(sink_, at, part, false);
      } else {
        sink_.Write(csv_.text);
        TellKeptRows();
      }
    } catch (...) {
      joined_.failure = std::current_exception();
      return false;
    }
    joined_.circles += circles_;
    joined_.references.Add(references_);
    if (failure_) {
      joined_.failure = failure_;
      return false;
    }
    landing = stretch_.landing;
    return landing != kTextEnded;
  }

 private:
  // Scans the part from `from`, its lines to `lines`; a failure, to read or to write, is kept
  // after the lines before it. The rows, where they are told, are kept with the lines where
  // `ahead`, else told as they are written (in the part's turn).
  void ScanInto(ByteSink& lines, std::int64_t from, const FilePart& part, bool ahead) {
    stretch_ = {};
    circles_ = 0;
    references_.Clear();
    failure_ = nullptr;
    CsvWriter csv(lines, separator_, kCsvHeader, format_);
    RowsOfPart out(csv, rows_, ahead ? &kept_circles_ : nullptr);
    try {
      reader_.OpenPart(whole_, from, part.end);
      ScanEntities(
          reader_, part.end, references_wanted_ ? &references_ : nullptr,
          [&](GroupPair& pair) { circles_ += WriteCircleOf(reader_, pair, out); }, stretch_);
    } catch (const KeptTooMuch&) {
      throw;
    } catch (...) {
      failure_ = std::current_exception();
    }
  }

  // The circles a part writes: to its lines, and where rows are told, kept for its turn or told.
  class RowsOfPart final : public CircleOutput {
   public:
    RowsOfPart(CsvWriter& csv, WrittenRows* rows, std::vector<PlacedCircle>* kept)
        : csv_(csv), rows_(rows), kept_(kept) {}
    void Write(const PlacedCircle& circle) override {
      csv_.WriteCircle(circle);
      if (rows_ == nullptr) return;
      if (kept_ != nullptr) {
        kept_->push_back(circle);
      } else {
        TellRow(csv_, circle, *rows_);
      }
    }

   private:
    CsvWriter& csv_;
    WrittenRows* rows_;
    std::vector<PlacedCircle>* kept_;
  };

  void TellKeptRows() {
    if (rows_ == nullptr) return;
    CsvWriter csv(sink_, separator_, kCsvHeader, format_);  // for its format alone
    for (const PlacedCircle& circle : kept_circles_) TellRow(csv, circle, *rows_);
  }

  const DxfTextReader& whole_;
  ByteSink& sink_;
  char separator_;
  const CircleFormat* format_;
  bool references_wanted_;
  Joined& joined_;
  DxfTextReader reader_;
  StretchEnd stretch_;
  std::uint64_t circles_ = 0;
  ReferenceCopies references_;
  KeptBytes csv_;
  WrittenRows* rows_;
  std::vector<PlacedCircle> kept_circles_;  // with the lines in csv_, where rows are told
  bool kept_too_much_ = false;
  std::exception_ptr failure_;  // after the lines in csv_
};

}  // namespace

FlatCircles SplitScan::Write(DxfTextReader& reader, ByteSink& sink, char separator,
                             std::string_view header, const Split& split,
                             const CircleFormat* format, bool count_references, WrittenRows* rows) {
  CsvWriter(sink, separator, header).WriteHeader();
  FlatCircles flat;
  flat.findings = SearchForEntities(reader);
  if (reader.AtEnd()) return flat;
  Joined joined;
  struct stat info {};
  const std::int64_t size = ::fstat(reader.fd(), &info) == 0 ? info.st_size : 0;
  PartsInTurn<FlatPart> parts(reader, reader.offset(), size, split.part_bytes);
  parts.Run(split.threads, [&](std::size_t most_kept_bytes) {
    return std::make_unique<FlatPart>(reader, sink, separator, format,
                                      count_references && flat.findings.circles_before, joined,
                                      most_kept_bytes, rows);
  });
  if (joined.failure) std::rethrow_exception(joined.failure);
  flat.circles = joined.circles;
  flat.references = std::move(joined.references);
  flat.findings.references = flat.findings.circles_before && !flat.references.empty();
  return flat;
}

}  // namespace velunor
