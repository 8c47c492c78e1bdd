/*
 * Moves the reading of a file to a second thread, which fills a ring of chunks that the reader
 * empties through the ReadThrough callback. The counters filled_ and taken_ only grow: their
 * difference is the number of chunks waiting, and their remainder by kChunks is the place in the
 * ring.
 */
#include "conversion/read_ahead.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/system_calls.h"

namespace velunor {

ReadAhead::ReadAhead(DxfTextReader& reader, std::size_t chunk_size)
    : chunk_size_(chunk_size), chunks_(kChunks), reader_(reader) {
  for (Chunk& chunk : chunks_) chunk.bytes = std::make_unique<char[]>(chunk_size_);
  thread_ = std::thread([this, fd = reader.fd()] { ReadFile(fd); });  // may throw: nothing to undo
  reader_.ReadThrough([this](void* into, std::size_t count) { return Take(into, count); });
}

ReadAhead::~ReadAhead() {
  {
    // Set under the mutex, so the reading thread cannot miss the wake-up between testing stop_ and
    // going to sleep.
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
  // Only after the join, so that two threads never read the descriptor at once.
  reader_.ReadThrough(nullptr);
}

bool ReadAhead::Pays(const DxfTextReader& reader) {
  struct stat info {};
  return ::fstat(reader.fd(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= kSmallestFile;
}

void ReadAhead::ReadFile(int fd) {
  for (;;) {
    std::unique_lock lock(mutex_);
    // With 20 filled and 4 taken, all 16 chunks are in use; the fifth one taken frees chunk 4,
    // which is 20 % 16.
    changed_.wait(lock, [this] { return stop_ || filled_ - taken_ < kChunks; });
    if (stop_) return;
    Chunk& chunk = chunks_[filled_ % kChunks];
    lock.unlock();
    // The chunk is the reading thread's until it is counted as filled.
    const ssize_t got =
        RetryOnInterrupt([&] { return System().read(fd, chunk.bytes.get(), chunk_size_); });
    chunk.size = got > 0 ? static_cast<std::size_t>(got) : 0;
    chunk.error = got < 0 ? errno : 0;
    chunk.end = got == 0;
    lock.lock();
    ++filled_;
    changed_.notify_all();
    if (got <= 0) return;
  }
}

ssize_t ReadAhead::Take(void* into, std::size_t count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return filled_ > taken_; });
  Chunk& chunk = chunks_[taken_ % kChunks];
  lock.unlock();
  // The chunk is the conversion's until it is given back.
  if (chunk.error != 0) {
    errno = chunk.error;
    return -1;
  }
  // A chunk with the end or an error is never given back, so a later call meets it again instead
  // of waiting for a finished thread.
  if (chunk.end) return 0;
  const std::size_t taking = std::min(count, chunk.size - taken_from_);
  std::memcpy(into, chunk.bytes.get() + taken_from_, taking);
  taken_from_ += taking;
  if (taken_from_ == chunk.size) {
    taken_from_ = 0;
    lock.lock();
    ++taken_;
    changed_.notify_all();
  }
  return static_cast<ssize_t>(taking);
}

}  // namespace velunor
