#ifndef VELUNOR_CONVERSION_READ_AHEAD_H_
#define VELUNOR_CONVERSION_READ_AHEAD_H_

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "reader/dxf_text_reader.h"

namespace velunor {

// The second core's part of one large conversion: a thread that reads the file ahead (the
// kernel's copy of its bytes) while the conversion scans what was read before.
//
// The threads share nothing but the ring of chunks below, under one mutex:
// - the reading thread alone calls read(2) on the descriptor (through the system-call seam), in
//   order, into the chunk at `filled_` once the conversion has given it back; it stops after the
//   chunk that holds the end of the file or an error;
// - the conversion alone takes bytes, in order, from the chunk at `taken_`, and gives a chunk back
//   once it has taken all of it;
// - a chunk holds bytes, or the end of the file (no bytes), or an error (its errno): the
//   conversion meets them in the order read(2) gave them, so it sees exactly what reading the
//   descriptor itself would have shown, at the same place. Everything else the reader does (the
//   checks at the end, the line count of a message, writing the CSV) stays on the conversion's
//   thread.
// Memory is the ring alone: `kChunks` chunks of `chunk_size` bytes. Destroying the object stops the
// reading thread (after the read(2) under way) and waits for it; the reader reads its descriptor
// again afterwards.
class ReadAhead {
 public:
  static constexpr std::size_t kChunks = 16;
  static constexpr std::size_t kDefaultChunkSize = std::size_t{1} << 16;
  // Files smaller than this are read on one thread: a thread does not pay for itself there.
  static constexpr std::int64_t kSmallestFile = 4 << 20;

  // Reads `reader`'s descriptor ahead, from where it stands, and makes the reader take its bytes
  // from here. Only before the reader's first read. Throws std::system_error, with the reader as
  // it was, when no thread can be started.
  explicit ReadAhead(DxfTextReader& reader, std::size_t chunk_size = kDefaultChunkSize);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Whether the file open in `reader` is a regular file large enough to be read ahead.
  static bool Pays(const DxfTextReader& reader);

 private:
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;  // bytes read into it
    int error = 0;         // errno of a read(2) that failed
    bool end = false;      // read(2) gave 0: the end of the file
  };

  void ReadFile(int fd);                        // the reading thread
  ssize_t Take(void* into, std::size_t count);  // the conversion

  std::size_t chunk_size_;
  std::vector<Chunk> chunks_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t filled_ = 0;      // chunks filled by the reading thread, ever
  std::size_t taken_ = 0;       // chunks taken whole by the conversion, ever
  std::size_t taken_from_ = 0;  // bytes taken from the chunk at `taken_`
  bool stop_ = false;
  DxfTextReader& reader_;
  std::thread thread_;  // last: it starts once everything above is in place
};

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_READ_AHEAD_H_
