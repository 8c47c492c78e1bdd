#include "holes/plain_list_on_two_threads.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "holes/repeated_holes.h"

namespace velunor {
namespace {

// Holes told or made at a time: few enough for the threads to keep pace, enough to make each
// handover cheap.
constexpr std::size_t kBlock = 4096;
// Blocks of lines the second thread makes ahead of the writing, at most, and the bytes of a block's
// lines it keeps at most.
constexpr std::size_t kMostMadeAhead = 2;
constexpr std::size_t kMostMadeBytes = 1 << 20;

class TwoThreads {
 public:
  TwoThreads(const HeldHoles& held, double tolerance)
      : held_(held),
        tolerance_(tolerance),
        repeated_(held.size()),
        blocks_((held.size() + kBlock - 1) / kBlock) {}

  std::optional<PlainListWritten> Write(HoleCsvWriter& csv) {
    PlainListWritten written;
    {
      std::jthread second;
      try {
        second = std::jthread([this, &csv] { TellThenMake(csv); });
      } catch (...) {
        return std::nullopt;  // no second thread: nothing written yet
      }
      // Before the join, a failure to write included: the second thread stops at its next block.
      struct Abandon {
        TwoThreads& threads;
        ~Abandon() { threads.Abandon(); }
      } abandon{*this};
      for (std::size_t block = 0; block < blocks_; ++block) WriteBlock(block, csv, written);
    }
    if (failure_) std::rethrow_exception(failure_);
    written.repeats += second_.repeats;
    written.hidden += second_.hidden;
    return written;
  }

 private:
  // Writes a block: the lines the second thread made, or, once its repeats are told and the
  // second thread has not taken it, made here.
  void WriteBlock(std::size_t block, HoleCsvWriter& csv, PlainListWritten& written) {
    std::string made;
    bool mine = false;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] {
        return failure_ || made_.contains(block) || (claimed_ == block && told_ > block);
      });
      if (failure_) return;
      if (const auto at = made_.find(block); at != made_.end() && at->second) {
        made = std::move(*at->second);
        made_.erase(at);
      } else if (at != made_.end()) {
        made_.erase(at);  // too long to be made ahead: made here
        mine = true;
      } else {
        claimed_ = block + 1;
        mine = true;
      }
    }
    changed_.notify_all();
    if (mine) {
      Make(block, csv, written);
    } else {
      csv.WriteLinesMadeAlike(made);
    }
  }

  // The second thread: the repeats of every block in turn, then lines of the blocks not yet
  // claimed.
  void TellThenMake(const HoleCsvWriter& csv) {
    try {
      RepeatFinder finder(held_.numbers(), tolerance_);
      for (std::size_t block = 0; block < blocks_; ++block) {
        const std::size_t end = std::min(held_.size(), (block + 1) * kBlock);
        for (std::size_t hole = block * kBlock; hole < end; ++hole) {
          repeated_[hole] = finder.Repeats(static_cast<std::uint32_t>(hole));
        }
        std::lock_guard lock(mutex_);
        if (abandoned_) return;
        told_ = block + 1;
        changed_.notify_all();
      }
      TextSink lines;
      const std::unique_ptr<HoleCsvWriter> alike = csv.Alike(lines);
      for (;;) {
        std::size_t block;
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return abandoned_ || made_.size() < kMostMadeAhead; });
          if (abandoned_ || claimed_ >= blocks_) return;
          block = claimed_++;
        }
        lines.text.clear();
        PlainListWritten written;
        std::optional<std::string> made;
        if (Make(block, *alike, written, &lines)) {
          made = std::move(lines.text);
          second_.repeats += written.repeats;
          second_.hidden += written.hidden;
        } else {
          std::string().swap(lines.text);  // its room too, while the writing makes the block
        }
        std::lock_guard lock(mutex_);
        made_.emplace(block, std::move(made));
        changed_.notify_all();
      }
    } catch (...) {
      std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
      changed_.notify_all();
    }
  }

  // Makes the lines of a block through `csv`. Where they are made ahead into `ahead`, false where
  // they would take more than kMostMadeBytes (long layer names or handles): that block is then
  // made by the writing, as it writes.
  bool Make(std::size_t block, HoleCsvWriter& csv, PlainListWritten& written,
            const TextSink* ahead = nullptr) const {
    const std::size_t end = std::min(held_.size(), (block + 1) * kBlock);
    for (std::size_t hole = block * kBlock; hole < end; ++hole) {
      if (repeated_[hole]) {
        ++written.repeats;
        continue;
      }
      const HoleLine line = held_.Line(hole, 0);
      // Told before the line is made: its texts are most of it.
      if (ahead != nullptr &&
          ahead->text.size() + line.layer.size() + line.handle.size() > kMostMadeBytes) {
        return false;
      }
      written.hidden += held_.hidden(hole);
      csv.Write(line);
    }
    return true;
  }

  void Abandon() {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    changed_.notify_all();
  }

  const HeldHoles& held_;
  double tolerance_;
  std::vector<std::uint8_t> repeated_;  // bytes: the threads touch neighbouring holes
  std::size_t blocks_;
  PlainListWritten second_;  // what the second thread's lines came to

  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t told_ = 0;     // blocks whose repeats are told
  std::size_t claimed_ = 0;  // blocks taken to be made, in order
  // By the second thread, until written; nothing for a block it left to the writing.
  std::map<std::size_t, std::optional<std::string>> made_;
  bool abandoned_ = false;
  std::exception_ptr failure_;
};

}  // namespace

std::optional<PlainListWritten> WritePlainListOnTwoThreads(const HeldHoles& held, double tolerance,
                                                           HoleCsvWriter& csv) {
  return TwoThreads(held, tolerance).Write(csv);
}

}  // namespace velunor
