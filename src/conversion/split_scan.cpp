#include "conversion/split_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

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
           bool references_wanted, Joined& joined, std::size_t most_kept_bytes)
      : whole_(whole),
        sink_(sink),
        separator_(separator),
        format_(format),
        references_wanted_(references_wanted),
        joined_(joined),
        reader_(whole.buffer_size()),
        csv_(most_kept_bytes) {}

  void Scan(std::int64_t from, bool /*known*/, const FilePart& part) {
    csv_.Clear();
    kept_too_much_ = false;
    if (from < 0) {
      stretch_ = {};
      circles_ = 0;
      references_.Clear();
      failure_ = nullptr;
      return;
    }
    try {
      ScanInto(csv_, from, part);
    } catch (const KeptTooMuch&) {
      kept_too_much_ = true;
    }
  }

  bool Take(std::int64_t at, const FilePart& part, std::int64_t& landing) {
    try {
      // A failure before the part's first pair of code 0 may come of a wrong guess of its start.
      if (stretch_.first != at || kept_too_much_) {
        csv_.Clear();
        ScanInto(sink_, at, part);
      } else {
        sink_.Write(csv_.text);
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
  // after the lines before it.
  void ScanInto(ByteSink& lines, std::int64_t from, const FilePart& part) {
    stretch_ = {};
    circles_ = 0;
    references_.Clear();
    failure_ = nullptr;
    CsvWriter csv(lines, separator_, kCsvHeader, format_);
    try {
      reader_.OpenPart(whole_, from, part.end);
      ScanEntities(
          reader_, part.end, references_wanted_ ? &references_ : nullptr,
          [&](GroupPair& pair) { circles_ += WriteCircleOf(reader_, pair, csv); }, stretch_);
    } catch (const KeptTooMuch&) {
      throw;
    } catch (...) {
      failure_ = std::current_exception();
    }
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
  bool kept_too_much_ = false;
  std::exception_ptr failure_;  // after the lines in csv_
};

}  // namespace

FlatCircles SplitScan::Write(DxfTextReader& reader, ByteSink& sink, char separator,
                             std::string_view header, const Split& split,
                             const CircleFormat* format, bool count_references) {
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
                                      most_kept_bytes);
  });
  if (joined.failure) std::rethrow_exception(joined.failure);
  flat.circles = joined.circles;
  flat.references = std::move(joined.references);
  flat.findings.references = flat.findings.circles_before && !flat.references.empty();
  return flat;
}

}  // namespace velunor
