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
        joined_(joined) {}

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

std::int64_t SizeOf(const DxfTextReader& reader) {
  struct stat info {};
  return ::fstat(reader.fd(), &info) == 0 ? info.st_size : 0;
}

}  // namespace

bool SplitScan::Pays(const DxfTextReader& reader, unsigned threads) {
  struct stat info {};
  return threads > 1 && ::fstat(reader.fd(), &info) == 0 && S_ISREG(info.st_mode) &&
         info.st_size >= kSmallestFile;
}

FlatCircles SplitScan::Write(DxfTextReader& reader, ByteSink& sink, char separator,
                             std::string_view header, unsigned threads, std::int64_t part_bytes) {
  CsvWriter(sink, separator, header).WriteHeader();
  FlatCircles flat;
  flat.findings = SearchForEntities(reader);
  if (reader.AtEnd()) return flat;
  Joined joined;
  PartsInTurn<FlatPart> parts(reader, reader.offset(), SizeOf(reader), part_bytes);
  parts.Run(std::max(threads, 1u), [&] {
    return std::make_unique<FlatPart>(reader, sink, separator, flat.findings.circles_before,
                                      joined);
  });
  if (joined.failure) std::rethrow_exception(joined.failure);
  flat.circles = joined.circles;
  flat.findings.references = flat.findings.circles_before && joined.references;
  return flat;
}

}  // namespace velunor
