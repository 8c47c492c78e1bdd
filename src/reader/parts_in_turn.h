#ifndef VELUNOR_READER_PARTS_IN_TURN_H_
#define VELUNOR_READER_PARTS_IN_TURN_H_

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "reader/dxf_text_reader.h"

namespace velunor {

// How a large drawing is split between threads.
struct Split {
  // Files smaller than this are read on one thread: threads do not pay for themselves there.
  static constexpr std::int64_t kSmallestFile = 4 << 20;
  static constexpr std::int64_t kDefaultPartBytes = 1 << 20;

  // At most this many threads read one file: past them the reading of the file is the limit, and
  // each thread holds a buffer of the reader's and the output of a part.
  static constexpr unsigned kMostThreads = 16;
  // What the parts waiting for their turn keep of their output, together, at most: each keeps its
  // share of it, and 4 MiB at most. A part whose output is larger is scanned again in its turn,
  // straight to the outputs. So memory stays bounded whatever the threads.
  static constexpr std::size_t kMostKeptBytes = 8 << 20;
  static constexpr std::size_t kMostKeptBytesOfAPart = 4 << 20;

  // What a part keeps at most, on `threads` threads.
  static std::size_t MostKeptBytesOfAPart(unsigned threads) {
    return std::min(kMostKeptBytesOfAPart, kMostKeptBytes / std::max(threads, 1u));
  }

  unsigned threads = 1;
  std::int64_t part_bytes = kDefaultPartBytes;
  std::int64_t smallest_file = kSmallestFile;  // tests split small files

  // Whether the file that `reader` reads is a regular file large enough for the threads; its
  // size in `size`.
  bool Pays(const DxfTextReader& reader, std::int64_t& size) const;
};

// A part of a file: bytes [start, end), the last part to the end of the data.
struct FilePart {
  std::int64_t start = 0;
  std::int64_t end = 0;
};

// Where the pairs of the part at `start` of the file that `whole` reads surely begin (see
// FirstPairStart), or -1. The bytes there are read with pread and looked at, never trusted: a read
// error here is met again, in its place, by the scan that needs those bytes. `bytes` is room.
std::int64_t GuessedPairStart(const DxfTextReader& whole, std::int64_t start, std::string& bytes);

// The file behind offset `from` cut into parts, scanned by several threads and joined in file
// order, each part by the thread that scanned it, once the parts before it are joined.
//
// Each thread has a Worker of its own, made by `make_worker`, with two calls:
// - `void Scan(std::int64_t from, bool known, const FilePart& part)`: scans the part from the pair
//   at `from` (the part's guessed first pair, or with `known` a true one) to where it lands
//   behind `part.end`, keeping what it found; `from` -1: no start was found, nothing to keep;
// - `bool Take(std::int64_t at, const FilePart& part, std::int64_t& landing)`: in the part's turn,
//   with the parts before it landed at `at` (a true start, within the part), takes what it found,
//   scanning the part again from `at` first where its own start was not `at`; says where the part
//   lands and returns true, or returns false where the scan ends with it (the text's end, its
//   section's end, a failure: the worker keeps what).
// A part that the one before landed beyond has nothing of its own, and is not taken. The first
// part begins at `from`, a true start. Memory stays flat: a thread holds one part at a time.
template <typename Worker>
class PartsInTurn {
 public:
  PartsInTurn(const DxfTextReader& whole, std::int64_t from, std::int64_t size,
              std::int64_t part_bytes)
      : whole_(whole), from_(from), part_bytes_(part_bytes), at_(from) {
    parts_ = std::max<std::int64_t>(1, (size - from + part_bytes - 1) / part_bytes);
  }

  // Runs on `threads` threads (no more than there are parts, and Split::kMostThreads at most), this
  // one among them, each with a worker that `make_worker` makes for the bytes a part may keep.
  // Where a thread or its worker cannot be made, the threads there are take the parts; only the
  // failure to make this thread's own worker is thrown, before any thread starts. The workers must
  // throw nothing.
  void Run(unsigned threads,
           const std::function<std::unique_ptr<Worker>(std::size_t most_kept_bytes)>& make_worker) {
    threads = std::clamp(threads, 1u, Split::kMostThreads);
    if (threads > parts_) threads = static_cast<unsigned>(parts_);  // parts_ is 1 at least
    const std::size_t most_kept = Split::MostKeptBytesOfAPart(threads);
    const std::unique_ptr<Worker> own = make_worker(most_kept);
    std::vector<std::unique_ptr<Worker>> workers;
    std::vector<std::thread> helpers;
    try {
      workers.reserve(threads - 1);
      helpers.reserve(threads - 1);
      for (unsigned i = 1; i < threads; ++i) {
        workers.push_back(make_worker(most_kept));
        helpers.emplace_back([this, worker = workers.back().get()] { Work(*worker); });
      }
    } catch (...) {
      // Fewer threads: the parts are taken by those there are.
    }
    Work(*own);
    for (std::thread& helper : helpers) helper.join();
  }

  // Where the parts taken landed, once Run has ended; -1 where a part's Take returned false.
  std::int64_t landing() const { return at_; }

 private:
  void Work(Worker& worker) {
    std::string start_bytes;
    for (std::int64_t index; TakeIndex(index);) {
      const FilePart part = PartAt(index);
      const std::int64_t start =
          index == 0 ? from_ : GuessedPairStart(whole_, part.start, start_bytes);
      worker.Scan(start, index == 0, part);
      if (!JoinInTurn(index, part, worker)) return;
    }
  }

  FilePart PartAt(std::int64_t index) const {
    const std::int64_t start = from_ + index * part_bytes_;
    return {start,
            index + 1 == parts_ ? std::numeric_limits<std::int64_t>::max() : start + part_bytes_};
  }

  bool TakeIndex(std::int64_t& index) {
    const std::lock_guard lock(mutex_);
    if (stopped_ || next_ >= parts_) return false;
    index = next_++;
    return true;
  }

  // Waits for the part's turn, then has it taken. False once nothing more is to be joined.
  bool JoinInTurn(std::int64_t index, const FilePart& part, Worker& worker) {
    {
      std::unique_lock lock(mutex_);
      turn_changed_.wait(lock, [&] { return turn_ == index || stopped_; });
      if (stopped_) return false;
    }
    // Only the thread whose turn it is reads and moves at_ until it passes the turn on.
    bool more = true;
    if (at_ < part.end) {
      std::int64_t landing = -1;
      more = worker.Take(at_, part, landing);
      at_ = more ? landing : -1;
    }
    const std::lock_guard lock(mutex_);
    stopped_ = stopped_ || !more;
    ++turn_;
    turn_changed_.notify_all();
    return !stopped_;
  }

  const DxfTextReader& whole_;
  const std::int64_t from_;
  const std::int64_t part_bytes_;
  std::int64_t parts_ = 1;

  std::mutex mutex_;
  std::condition_variable turn_changed_;
  std::int64_t next_ = 0;  // the next part to take
  std::int64_t turn_ = 0;  // the next part to join
  bool stopped_ = false;
  std::int64_t at_;  // where the parts joined so far landed: handed on with the turn
};

}  // namespace velunor

#endif  // VELUNOR_READER_PARTS_IN_TURN_H_
