#include "conversion/split_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "csv/csv_writer.h"
#include "platform/system_calls.h"
#include "reader/pair_boundary.h"

namespace velunor {
namespace {

constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();
// The bytes at a part's start looked at for its first pair: a few pairs, and where they do not
// tell, far more.
constexpr std::size_t kStartWindows[] = {512, 16 << 10};

class TextSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// A part of the file behind the search: bytes [start, end), the last part to the end of the data.
struct Part {
  std::int64_t start = 0;
  std::int64_t end = 0;
};

// What a thread made of a part: its lines, and where its scan began and landed.
struct PartScan {
  bool started = false;  // whether `stretch.first` was reached without a failure
  StretchEnd stretch;
  std::uint64_t circles = 0;
  TextSink csv;
  std::exception_ptr failure;  // after the lines in `csv`

  void Clear() {
    started = false;
    stretch = {};
    circles = 0;
    csv.text.clear();
    failure = nullptr;
  }
};

// Scans from `from`, the start of a pair, to the landing behind `end`, as one thread would.
void ScanFrom(const DxfTextReader& whole, DxfTextReader& reader, std::int64_t from,
              std::int64_t end, char separator, bool references_wanted, PartScan& scan) {
  scan.Clear();
  try {
    reader.OpenPart(whole, from, end);
    CsvWriter csv(scan.csv, separator);
    ScanEntities(
        reader, end, references_wanted,
        [&](GroupPair& pair) { scan.circles += WriteCircleOf(reader, pair, csv); }, scan.stretch);
  } catch (...) {
    scan.failure = std::current_exception();
  }
  // A failure before the part's first pair of code 0 may come of a wrong guess of its start.
  scan.started = scan.stretch.first != kTextEnded || !scan.failure;
}

// Where the pairs of the part at `start` surely begin, or -1: the bytes there are read and looked
// at, never trusted (a read error here is met again, in its place, by the scan that needs it).
std::int64_t GuessedStart(const DxfTextReader& whole, std::int64_t start, std::string& bytes) {
  for (const std::size_t window : kStartWindows) {
    bytes.resize(window + 1);
    const ssize_t got = RetryOnInterrupt(
        [&] { return System().pread(whole.fd(), bytes.data(), bytes.size(), start - 1); });
    if (got < 2) return -1;
    const std::string_view after =
        std::string_view(bytes).substr(1, static_cast<std::size_t>(got) - 1);
    if (const auto found = FirstPairStart(bytes[0], after)) {
      return start + static_cast<std::int64_t>(*found);
    }
    if (static_cast<std::size_t>(got) < bytes.size()) return -1;  // the end of the file
  }
  return -1;
}

// The parts, the turn of the join, and what the joined parts gave.
class Join {
 public:
  Join(const DxfTextReader& whole, ByteSink& sink, char separator, bool references_wanted,
       std::int64_t from, std::int64_t part_bytes)
      : whole_(whole),
        sink_(sink),
        separator_(separator),
        references_wanted_(references_wanted),
        from_(from),
        part_bytes_(part_bytes),
        at_(from) {
    struct stat info {};
    const std::int64_t size = ::fstat(whole.fd(), &info) == 0 ? info.st_size : from;
    parts_ = std::max<std::int64_t>(1, (size - from + part_bytes - 1) / part_bytes);
  }

  // One thread's work: parts taken in turn, each scanned and then joined in its turn.
  void Work() {
    DxfTextReader reader;
    PartScan scan;
    std::string start_bytes;
    for (std::int64_t index; Take(index);) {
      const Part part = PartAt(index);
      const std::int64_t start = index == 0 ? from_ : GuessedStart(whole_, part.start, start_bytes);
      if (start >= 0) {
        ScanFrom(whole_, reader, start, part.end, separator_, references_wanted_, scan);
      } else {
        scan.Clear();
      }
      if (!JoinInTurn(index, part, reader, scan)) return;
    }
  }

  std::uint64_t circles() const { return circles_; }
  bool references() const { return references_; }
  std::exception_ptr failure() const { return failure_; }

 private:
  Part PartAt(std::int64_t index) const {
    const std::int64_t start = from_ + index * part_bytes_;
    return {start, index + 1 == parts_ ? kNoEnd : start + part_bytes_};
  }

  bool Take(std::int64_t& index) {
    const std::lock_guard lock(mutex_);
    if (stopped_ || next_ >= parts_) return false;
    index = next_++;
    return true;
  }

  // Waits for the part's turn, then takes its lines (scanned again where its start was wrong).
  // False once nothing more is to be joined.
  bool JoinInTurn(std::int64_t index, const Part& part, DxfTextReader& reader, PartScan& scan) {
    {
      std::unique_lock lock(mutex_);
      turn_changed_.wait(lock, [&] { return turn_ == index || stopped_; });
      if (stopped_) return false;
    }
    // Only the thread whose turn it is touches the sink and the totals until it passes the turn.
    bool more = true;
    if (at_ < part.end) {
      if (!scan.started || scan.stretch.first != at_) {
        ScanFrom(whole_, reader, at_, part.end, separator_, references_wanted_, scan);
      }
      more = TakeLines(scan);
    }
    const std::lock_guard lock(mutex_);
    stopped_ = stopped_ || !more;
    ++turn_;
    turn_changed_.notify_all();
    return !stopped_;
  }

  // Takes a part that begins where the one before landed; false where the scan ends with it.
  bool TakeLines(PartScan& scan) {
    try {
      sink_.Write(scan.csv.text);
    } catch (...) {
      failure_ = std::current_exception();
      return false;
    }
    circles_ += scan.circles;
    references_ = references_ || scan.stretch.references;
    if (scan.failure) {
      failure_ = scan.failure;
      return false;
    }
    at_ = scan.stretch.landing;
    return at_ != kTextEnded;
  }

  const DxfTextReader& whole_;
  ByteSink& sink_;
  char separator_;
  bool references_wanted_;
  std::int64_t from_;
  std::int64_t part_bytes_;
  std::int64_t parts_ = 1;

  std::mutex mutex_;
  std::condition_variable turn_changed_;
  std::int64_t next_ = 0;  // the next part to take
  std::int64_t turn_ = 0;  // the next part to join
  bool stopped_ = false;

  // The thread whose turn it is alone touches these; passing the turn hands them on.
  std::int64_t at_;  // where the parts joined so far landed
  std::uint64_t circles_ = 0;
  bool references_ = false;
  std::exception_ptr failure_;
};

// The helper threads, joined on every way out, throws included.
class Helpers {
 public:
  Helpers(unsigned count, Join& join) {
    for (unsigned i = 0; i < count; ++i) {
      try {
        threads_.emplace_back([&join] { join.Work(); });
      } catch (const std::system_error&) {
        break;  // fewer threads: the parts are taken by those there are
      }
    }
  }
  ~Helpers() {
    for (std::thread& thread : threads_) thread.join();
  }
  Helpers(const Helpers&) = delete;
  Helpers& operator=(const Helpers&) = delete;

 private:
  std::vector<std::thread> threads_;
};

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
  Join join(reader, sink, separator, flat.findings.circles_before, reader.offset(), part_bytes);
  {
    const Helpers helpers(std::max(threads, 1u) - 1, join);
    join.Work();
  }
  if (join.failure()) std::rethrow_exception(join.failure());
  flat.circles = join.circles();
  flat.findings.references = flat.findings.circles_before && join.references();
  return flat;
}

}  // namespace velunor
