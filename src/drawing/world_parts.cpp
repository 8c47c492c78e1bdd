#include "drawing/world_parts.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "text/kept_bytes.h"

namespace velunor {
namespace {

// The holes of a part, kept in order until its turn.
class KeptHoles : public HoleSink {
 public:
  KeptHoles(const HoleSink& list, std::size_t most_bytes) : list_(list), most_bytes_(most_bytes) {}

  HoleScanNeeds Needs() const override { return list_.Needs(); }
  void Start(const DrawingUnits&) override {}
  bool Wants(std::string_view layer) const override { return list_.Wants(layer); }
  HoleFate Write(const FoundHole& hole) override {
    Keep({hole.circle, hole.shape, std::string(hole.layer), std::string(hole.handle), hole.hidden,
          std::nullopt});
    return HoleFate::kKept;  // counted once the list has taken it
  }
  void NotTaken(const PlacedCircle& circle, HoleFate why) override {
    Keep({circle, {}, {}, {}, false, why});
  }
  LeftOutAtTheEnd Finish() override { return {}; }

  // Sends the holes kept to `list`, in order, counting what became of them.
  void SendTo(HoleSink& list, WorldConversion& counted) const {
    for (const Kept& kept : kept_) {
      if (kept.not_taken) {
        list.NotTaken(kept.circle, *kept.not_taken);
      } else {
        CountFate(list.Write({kept.circle, kept.shape, kept.layer, kept.handle, kept.hidden}),
                  counted);
      }
    }
  }
  void Clear() {
    kept_.clear();
    bytes_ = 0;
  }

 private:
  struct Kept {
    PlacedCircle circle;
    std::string_view shape;  // a name of ShapeName's, which lives on
    std::string layer;
    std::string handle;
    bool hidden = false;
    std::optional<HoleFate> not_taken;
  };
  void Keep(Kept kept) {
    bytes_ += sizeof kept + kept.layer.size() + kept.handle.size();
    if (bytes_ > most_bytes_) throw KeptTooMuch();
    kept_.push_back(std::move(kept));
  }

  const HoleSink& list_;
  std::size_t most_bytes_;
  std::vector<Kept> kept_;
  std::size_t bytes_ = 0;
};

// The pieces of holes of the parts, joined in file order on a thread of their own while the parts
// are read: the part whose turn it is hands its pieces over and goes on. The thread starts with
// the first pieces (a drawing without any starts none); where it cannot, they are joined as they
// are handed over.
class PieceFeed {
 public:
  explicit PieceFeed(PieceLoops& loops) : loops_(loops) {}
  PieceFeed(const PieceFeed&) = delete;
  PieceFeed& operator=(const PieceFeed&) = delete;
  ~PieceFeed() { Stop(); }

  void Hand(std::vector<HolePiece> pieces) {
    if (pieces.empty()) return;
    if (!inline_ && !joiner_.joinable()) {
      try {
        joiner_ = std::thread([this] { Join(); });
      } catch (const std::system_error&) {
        inline_ = true;
      }
    }
    if (inline_) {
      for (HolePiece& piece : pieces) loops_.Add(std::move(piece));
      return;
    }
    {
      // A few parts' pieces wait at most: memory stays that of a few parts, however fast the
      // parts are read.
      std::unique_lock lock(mutex_);
      room_.wait(lock, [this] { return batches_.size() < kMostBatches; });
      batches_.push_back(std::move(pieces));
    }
    ready_.notify_one();
  }

  // Once every part is taken: waits for the pieces to be joined; throws what joining threw.
  void Finish() {
    Stop();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  void Stop() {
    if (!joiner_.joinable()) return;
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    ready_.notify_one();
    joiner_.join();
  }

  void Join() {
    for (;;) {
      std::vector<HolePiece> batch;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return done_ || !batches_.empty(); });
        if (batches_.empty()) return;
        batch = std::move(batches_.front());
        batches_.pop_front();
      }
      room_.notify_one();
      try {
        if (!failure_) {
          for (HolePiece& piece : batch) loops_.Add(std::move(piece));
        }
      } catch (...) {
        failure_ = std::current_exception();
      }
    }
  }

  static constexpr std::size_t kMostBatches = 8;

  PieceLoops& loops_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::deque<std::vector<HolePiece>> batches_;
  bool done_ = false;
  bool inline_ = false;
  std::exception_ptr failure_;  // read once the thread has ended
  std::thread joiner_;
};

// What the parts taken so far gave; touched only by the thread whose turn it is.
struct Joining {
  WorldJoined joined;
  std::exception_ptr failure;
};

// One thread's scans of the parts of the entities: each part's lines or holes kept, and taken in
// its turn; a part scanned again, straight to the sink, where its start was guessed wrong, where
// it kept too much, where it failed, or where the steps before it leave it too little room.
class WorldPart {
 public:
  WorldPart(const WorldScan& whole, const DxfTextReader& file, HoleSink& sink, PieceFeed& pieces,
            Joining& joining, std::size_t most_kept_bytes)
      : whole_(whole),
        file_(file),
        sink_(sink),
        pieces_(pieces),
        most_kept_bytes_(most_kept_bytes),
        joining_(joining),
        reader_(file.buffer_size()),
        kept_lines_(most_kept_bytes),
        kept_holes_(sink, most_kept_bytes) {}

  void Scan(std::int64_t from, bool known, const FilePart& part) {
    stop_ = {};
    counted_ = {};
    kept_too_much_ = false;
    failure_ = nullptr;
    kept_lines_.Clear();
    ahead_ = nullptr;
    kept_holes_.Clear();
    kept_pieces_.clear();
    if (from < 0) return;
    try {
      reader_.OpenPart(file_, from, part.end);
      ahead_ = sink_.Ahead(kept_lines_);
      if (ahead_) {
        ScanKept(*ahead_, from, known, part);
      } else {
        ScanKept(kept_holes_, from, known, part);
      }
    } catch (const KeptTooMuch&) {
      kept_too_much_ = true;
    } catch (...) {
      failure_ = std::current_exception();
    }
  }

  bool Take(std::int64_t at, const FilePart& part, std::int64_t& landing) {
    WorldConversion& joined = joining_.joined.counted;
    const std::uint64_t room = whole_.most_steps() - std::min(joined.steps, whole_.most_steps());
    try {
      if (stop_.first != at || kept_too_much_ || failure_ || counted_.steps > room) {
        ScanStraightToTheSink(at, part);
      } else {
        if (ahead_) sink_.TakeAhead(kept_lines_.text, *ahead_);
        kept_holes_.SendTo(sink_, joined);
        pieces_.Hand(std::move(kept_pieces_));
        joined.circles += counted_.circles;
        joined.omitted.Add(counted_.omitted);
        joined.steps += counted_.steps;
      }
    } catch (...) {
      joining_.failure = std::current_exception();
      return false;
    }
    if (stop_.landing >= 0) {
      landing = stop_.landing;
      return true;
    }
    joining_.joined.section_end = stop_.section_end;
    joining_.joined.polyline = std::move(stop_.polyline);
    return false;
  }

 private:
  void ScanKept(HoleSink& kept, std::int64_t from, bool known, const FilePart& part) {
    WorldScan scan(whole_, reader_, kept, 0, nullptr, most_kept_bytes_);
    if (from == whole_.section_start()) scan.GivePolyline(whole_.polyline_at_start());
    stop_ = scan.ReadPart(known, from, part.end);
    counted_ = scan.Counted();
    kept_pieces_ = scan.TakeKeptPieces();
  }

  void ScanStraightToTheSink(std::int64_t at, const FilePart& part) {
    WorldConversion& joined = joining_.joined.counted;
    reader_.OpenPart(file_, at, part.end);
    WorldScan scan(whole_, reader_, sink_, joined.steps, nullptr);
    if (at == whole_.section_start()) scan.GivePolyline(whole_.polyline_at_start());
    stop_ = scan.ReadPart(true, at, part.end);
    pieces_.Hand(scan.TakeKeptPieces());
    const WorldConversion counted = scan.Counted();
    joined.circles += counted.circles;
    joined.omitted.Add(counted.omitted);
    joined.steps = counted.steps;
  }

  const WorldScan& whole_;
  const DxfTextReader& file_;
  HoleSink& sink_;     // the conversion's
  PieceFeed& pieces_;  // to the whole's loops, in turn
  std::size_t most_kept_bytes_;
  Joining& joining_;
  DxfTextReader reader_;
  WorldScan::PartEnd stop_;
  WorldConversion counted_;
  bool kept_too_much_ = false;
  std::exception_ptr failure_;
  KeptBytes kept_lines_;
  std::unique_ptr<HoleSink> ahead_;  // where the part's lines were made ahead
  KeptHoles kept_holes_;
  std::vector<HolePiece> kept_pieces_;
};

}  // namespace

WorldJoined ScanEntitiesInParts(const WorldScan& whole, DxfTextReader& reader, HoleSink& sink,
                                PieceLoops& loops, std::int64_t size, const Split& split,
                                std::uint64_t steps) {
  Joining joining;
  joining.joined.counted.steps = steps;
  PieceFeed feed(loops);
  PartsInTurn<WorldPart> parts(reader, whole.section_start(), size, split.part_bytes);
  // The pieces of holes join on a thread of their own: where shapes are read, it keeps a core, for
  // a thread too many makes every part wait (on 4 cores, 305 ms against 396 ms for the bench's
  // hole list).
  const unsigned threads =
      sink.Needs().shapes && split.threads > 2 ? split.threads - 1 : split.threads;
  parts.Run(threads, [&](std::size_t most_kept_bytes) {
    return std::make_unique<WorldPart>(whole, reader, sink, feed, joining, most_kept_bytes);
  });
  feed.Finish();
  if (joining.failure) std::rethrow_exception(joining.failure);
  return std::move(joining.joined);
}

}  // namespace velunor
