#include "conversion/two_core_scan.h"

#include <sys/stat.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "csv/csv_writer.h"
#include "entity/entity_reader.h"
#include "scan/circle_texts.h"

namespace velunor {
namespace {

// The batches between the two threads: empty ones for this thread to fill, full ones for the
// second to write, and how each side ended.
class BatchQueue {
 public:
  explicit BatchQueue(std::size_t batches) : empty_(batches) {}

  // This thread: an empty batch to fill; throws the second thread's failure instead.
  CircleTextBatch Empty() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !empty_.empty() || writer_failure_; });
    if (writer_failure_) std::rethrow_exception(writer_failure_);
    CircleTextBatch batch = std::move(empty_.back());
    empty_.pop_back();
    return batch;
  }
  void Full(CircleTextBatch batch) {
    const std::lock_guard lock(mutex_);
    full_.push_back(std::move(batch));
    changed_.notify_all();
  }
  void Finished() {
    const std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
  }

  // The second thread: the next full batch, or false when there is none and none will come.
  bool Next(CircleTextBatch& batch) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !full_.empty() || finished_; });
    if (full_.empty()) return false;
    batch = std::move(full_.front());
    full_.pop_front();
    return true;
  }
  void Done(CircleTextBatch batch) {
    batch.Clear();
    const std::lock_guard lock(mutex_);
    empty_.push_back(std::move(batch));
    changed_.notify_all();
  }
  void Failed(std::exception_ptr failure) {
    const std::lock_guard lock(mutex_);
    writer_failure_ = failure;
    changed_.notify_all();
  }
  std::exception_ptr writer_failure() {
    const std::lock_guard lock(mutex_);
    return writer_failure_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<CircleTextBatch> empty_;
  std::deque<CircleTextBatch> full_;
  bool finished_ = false;
  std::exception_ptr writer_failure_;
};

// The second thread: writes every full batch, then says how many lines; stops at a failure.
void WriteBatches(BatchQueue& queue, CsvWriter& csv, std::uint64_t& written) {
  try {
    CircleTextBatch batch;
    while (queue.Next(batch)) {
      written += batch.Write(csv);
      queue.Done(std::move(batch));
    }
  } catch (...) {
    queue.Failed(std::current_exception());
  }
}

// The second thread, joined on every way out of the scope that owns it, throws included: a thread
// left joinable would end the program.
class WriterThread {
 public:
  WriterThread(BatchQueue& queue, CsvWriter& csv, std::uint64_t& written)
      : queue_(queue), thread_(WriteBatches, std::ref(queue), std::ref(csv), std::ref(written)) {}
  ~WriterThread() { Join(); }
  WriterThread(const WriterThread&) = delete;
  WriterThread& operator=(const WriterThread&) = delete;

  // Tells the thread that no batch will come, and waits for it to write those that did.
  void Join() {
    if (!thread_.joinable()) return;
    queue_.Finished();
    thread_.join();
  }

 private:
  BatchQueue& queue_;
  std::thread thread_;
};

}  // namespace

bool TwoCoreScan::Pays(const DxfTextReader& reader) {
  struct stat info {};
  return ::fstat(reader.fd(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= kSmallestFile;
}

FlatCircles TwoCoreScan::Write(DxfTextReader& reader, ByteSink& sink, char separator,
                               std::string_view header, std::size_t batch_bytes,
                               WrittenRows* rows) {
  CsvWriter csv(sink, separator, header);
  csv.Observe(rows);
  BatchQueue queue(kBatches);
  std::uint64_t written = 0;
  std::optional<WriterThread> writer;
  try {
    writer.emplace(queue, csv, written);
  } catch (const std::system_error&) {
    return WriteCirclesAsCsv(reader, sink, separator, header, rows);  // no second thread: all here
  }
  csv.WriteHeader();  // before any batch is handed on, so before the second thread writes
  std::exception_ptr reader_failure;
  ScanFindings findings;
  CircleTextBatch batch;
  bool filling = false;  // whether `batch` is this thread's to hand on
  try {
    batch = queue.Empty();
    filling = true;
    const auto take = [&](std::int32_t code, std::string_view value) { batch.Add(code, value); };
    findings = ScanCircles(reader, [&](GroupPair& pair) {
      ReadCircleTexts(reader, pair, take);
      batch.EndCircle();
      if (batch.bytes() < batch_bytes) return;
      filling = false;
      queue.Full(std::move(batch));
      batch = queue.Empty();
      filling = true;
    });
  } catch (...) {
    reader_failure = std::current_exception();
  }
  // The circles ended before a failure are written, as on one thread; one cut off is not.
  if (filling) queue.Full(std::move(batch));
  writer->Join();
  // The second thread fails only on circles before this one's failure: its failure came first.
  if (const std::exception_ptr writer_failure = queue.writer_failure()) {
    std::rethrow_exception(writer_failure);
  }
  if (reader_failure) std::rethrow_exception(reader_failure);
  return {written, findings};
}

}  // namespace velunor
