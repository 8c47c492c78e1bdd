#include "conversion/split_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "csv/csv_writer.h"
#include "reader/parts_in_turn.h"

namespace velunor {
namespace {

class TextSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// What the parts taken gave; touched only by the thread whose turn it is.
struct Joined {
  std::uint64_t circles = 0;
  bool references = false;
  std::exception_ptr failure;
};

// One thread's scans of parts: each part's lines kept, and taken in its turn.
class FlatPart {
 public:
  FlatPart(const DxfTextReader& whole, ByteSink& sink, char separator, bool references_wanted,
           Joined& joined)
      : whole_(whole),
        sink_(sink),
        separator_(separator),
        references_wanted_(references_wanted),
        joined_(joined),
        reader_(whole.buffer_size()) {}

  void Scan(std::int64_t from, bool /*known*/, const FilePart& part) {
    stretch_ = {};
    circles_ = 0;
    csv_.text.clear();
    failure_ = nullptr;
    if (from < 0) return;
    try {
      reader_.OpenPart(whole_, from, part.end);
      CsvWriter csv(csv_, separator_);
      ScanEntities(
          reader_, part.end, references_wanted_,
          [&](GroupPair& pair) { circles_ += WriteCircleOf(reader_, pair, csv); }, stretch_);
    } catch (...) {
      failure_ = std::current_exception();
    }
  }

  bool Take(std::int64_t at, const FilePart& part, std::int64_t& landing) {
    // A failure before the part's first pair of code 0 may come of a wrong guess of its start.
    if (stretch_.first != at) Scan(at, true, part);
    try {
      sink_.Write(csv_.text);
    } catch (...) {
      joined_.failure = std::current_exception();
      return false;
    }
    joined_.circles += circles_;
    joined_.references = joined_.references || stretch_.references;
    if (failure_) {
      joined_.failure = failure_;
      return false;
    }
    landing = stretch_.landing;
    return landing != kTextEnded;
  }

 private:
  const DxfTextReader& whole_;
  ByteSink& sink_;
  char separator_;
  bool references_wanted_;
  Joined& joined_;
  DxfTextReader reader_;
  StretchEnd stretch_;
  std::uint64_t circles_ = 0;
  TextSink csv_;
  std::exception_ptr failure_;  // after the lines in csv_
};

}  // namespace

FlatCircles SplitScan::Write(DxfTextReader& reader, ByteSink& sink, char separator,
                             std::string_view header, const Split& split) {
  CsvWriter(sink, separator, header).WriteHeader();
  FlatCircles flat;
  flat.findings = SearchForEntities(reader);
  if (reader.AtEnd()) return flat;
  Joined joined;
  struct stat info {};
  const std::int64_t size = ::fstat(reader.fd(), &info) == 0 ? info.st_size : 0;
  PartsInTurn<FlatPart> parts(reader, reader.offset(), size, split.part_bytes);
  parts.Run(std::max(split.threads, 1u), [&] {
    return std::make_unique<FlatPart>(reader, sink, separator, flat.findings.circles_before,
                                      joined);
  });
  if (joined.failure) std::rethrow_exception(joined.failure);
  flat.circles = joined.circles;
  flat.findings.references = flat.findings.circles_before && joined.references;
  return flat;
}

}  // namespace velunor
