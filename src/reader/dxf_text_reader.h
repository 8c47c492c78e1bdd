#ifndef VELUNOR_READER_DXF_TEXT_READER_H_
#define VELUNOR_READER_DXF_TEXT_READER_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/system_error.h"
#include "platform/unique_fd.h"
#include "reader/byte_classes.h"
#include "reader/code_zero_pass.h"
#include "reader/group_code.h"
#include "text/message.h"

namespace velunor {

// The current group of a DXF file: its code line and its value line, without line ends.
// Both views point into the reader's buffer and stay valid until the next read from it.
struct GroupPair {
  std::string_view code;
  std::string_view value;
};

// The longest line a drawing may have. A DXF line holds at most a few KiB (a group value at most
// 2049 characters); the bound keeps memory flat on any input, endless bytes without a line break
// included.
inline constexpr std::size_t kLongestLine = std::size_t{1} << 20;

// A line longer than kLongestLine; `line` counts from 1.
class LineTooLong : public FileProblem {
 public:
  LineTooLong(const std::string& path, std::uint64_t line)
      : FileProblem(path, Message(Translatable("line %s is longer than 1 MiB"), line)) {}
};

// Counts line ends as the reader finds them: CR LF is one, CR alone and LF alone are one each.
// Bytes may come in pieces; a CR LF split between two pieces counts once.
class LineEndCounter {
 public:
  void Add(const char* bytes, std::size_t count);
  std::uint64_t count() const { return count_; }

 private:
  std::uint64_t count_ = 0;
  bool after_carriage_return_ = false;
};

// Reads a DXF file front to back as lines of bytes.
//
// A line ends at CR LF, at CR alone or at LF alone. The byte Ctrl-Z (26) ends the text for good:
// nothing behind it is read. The end of the data ends the last line. A line longer than
// kLongestLine fails the reading with LineTooLong.
//
// Lines are handed out as views into the buffer, without copies, valid until the next read.
// AtEnd may have to read on while the last pair's views are still in use: it then reads into a
// second buffer and leaves the first untouched. A pair longer than the buffer grows the buffer
// in place, so a long line is held once, beside one buffer of the normal size; the buffer takes
// its normal size again once the long pair is behind.
//
// A regular file that ends before the size it had when it was opened fails the reading with
// SourceShrank: another program cut it short, and its end would be taken for the drawing's. One
// whose size, modification time or status-change time differ at its end from those at the
// opening fails with SourceChanged: another program wrote to it while it was read.
class DxfTextReader {
 public:
  static constexpr std::size_t kDefaultBufferSize = 256 * 1024;

  // `buffer_size` is the normal size of a buffer; 0 throws std::invalid_argument. The vector
  // units are those that ReadPairsUntilCodeZero uses.
  explicit DxfTextReader(std::size_t buffer_size = kDefaultBufferSize,
                         VectorUnits vector_units = WidestVectorUnits());
  DxfTextReader(const DxfTextReader&) = delete;
  DxfTextReader& operator=(const DxfTextReader&) = delete;
  ~DxfTextReader();

  // Opens an existing regular file read-only and read-locked; see OpenSourceFile.
  // Throws std::system_error or NotRegularFile when it cannot be opened.
  void Open(const std::string& path);
  // Reads an already open descriptor instead, from its current offset; `name` names it in
  // error messages. Standard input comes this way, and may be a pipe.
  void Open(UniqueFd file, std::string name);
  // Throws SourceChanged when the file's size or times are no longer those of the opening: a
  // scan that stops before the file's end (at the drawing's EOF) calls it, as the reading does at
  // the end. Does nothing for a stream.
  void CheckUnchanged() const;
  // Releases the file. Reading after Close is not allowed.
  void Close();

  // The descriptor being read, for comparing the file with another.
  int fd() const { return fd_; }
  // The normal size of a buffer, which the readers of its parts take too.
  std::size_t buffer_size() const { return buffer_size_; }
  // Opens the file that `first` reads once more, from where its reading began, for a second
  // reading, before, while or after `first` reads: the second reads with pread and moves no
  // offset of the descriptor they share (it may Seek within the file too). False, with
  // nothing opened, where `first` reads a stream, which cannot be read twice, or where no
  // descriptor is left. Throws SourceChanged where the file is no longer what `first` found at its
  // opening; the checks of this reading are those of `first`'s too.
  bool OpenAgain(const DxfTextReader& first);
  // Opens a part of the regular file that `whole` reads, for a thread of its own: reading starts
  // at `offset`, with pread through the descriptor of `whole` (which must stay open while the part
  // is read; pread moves no file offset), and runs on to the end of the file as far as the caller
  // reads. Messages, line numbers and the checks that the file is unchanged are those of `whole`.
  // False, with nothing opened, where `whole` reads a stream. Takes no descriptor of its own.
  // The part is expected to end near `end`: reads stop there, and go on past it in small steps
  // that grow, for a scan mostly needs only a few pairs behind its part.
  bool OpenPart(const DxfTextReader& whole, std::int64_t offset,
                std::int64_t end = std::numeric_limits<std::int64_t>::max());
  // Moves the reading of a regular file to `offset`, the start of a pair that others have read
  // up to; throws std::system_error where it cannot.
  void Seek(std::int64_t offset);
  // The name that messages give the file.
  const std::string& name() const { return path_; }
  // Where the reading stands in the file: the offset of the first byte not yet handed out.
  std::int64_t offset() const { return offset_ - static_cast<std::int64_t>(end_ - pos_); }
  // Where the pair read last starts in the file, right after ReadPair or ReadPairsUntilCodeZero,
  // and still after AtEnd, which may have moved on into the other buffer.
  std::int64_t pair_offset() const {
    return spare_pair_offset_ >= 0 ? spare_pair_offset_
                                   : offset_ - static_cast<std::int64_t>(end_ - pin_);
  }

  // The first `count` bytes of the text, or all of it when it is shorter, without consuming
  // anything. Only before the first read. The view stays valid until the next read.
  std::string_view Start(std::size_t count);

  // True when no byte is left, or when the next byte is Ctrl-Z. Consumes nothing.
  // Throws std::system_error on a read error.
  bool AtEnd() {
    if (pos_ == end_ && !Refill(Views::kInUse)) return true;
    return active_[pos_] == kEndOfText;
  }
  // Reads a code line and a value line into `pair`; both reads are always made.
  // Inline for the pairs that lie whole in the bytes read, which is nearly all of them.
  [[gnu::always_inline]] void ReadPair(GroupPair& pair) {
    // A buffer grown for a long line could hold a line beyond the limit whole: then every line
    // is measured on its way.
    if (active_.capacity > kLongestLine) return ReadPairAcrossRefill(pair);
    Cursor cursor{pos_, block_, mask_};
    const std::size_t code_start = cursor.pos;
    std::size_t code_end = 0;
    std::size_t value_end = 0;
    if (!NextLineInBuffer(cursor, code_end)) return ReadPairAcrossRefill(pair);
    const std::size_t value_start = cursor.pos;
    if (!NextLineInBuffer(cursor, value_end)) return ReadPairAcrossRefill(pair);
    pin_ = code_start;
    spare_pair_offset_ = -1;
    pos_ = cursor.pos;
    block_ = cursor.block;
    mask_ = cursor.mask;
    pair.code = View({code_start, code_end - code_start});
    pair.value = View({value_start, value_end - value_start});
  }

  // Reads pairs as `while (!AtEnd()) { ReadPair(pair); if (IsGroupCodeZero(pair.code)) break; }`
  // does: true with the pair of code 0 in `pair`, or false when the text ends first (and then
  // `pair` holds no pair of use). The reading must stand at the start of a pair.
  bool ReadPairsUntilCodeZero(GroupPair& pair) {
    for (;;) {
      PassPairsThatAreNotCodeZero();
      if (AtEnd()) return false;
      ReadPair(pair);
      if (IsGroupCodeZero(pair.code)) return true;
    }
  }

 private:
  friend class DxfTextReaderLines;  // the tests' view of the single lines

  // The next line, without its line end. At the end of the text: an empty line, no error.
  // The view stays valid until the next read. Throws std::system_error on a read error.
  std::string_view ReadLine();

  struct Span {
    std::size_t offset;
    std::size_t length;
  };

  // The scan state of NextLineInBuffer, kept in registers while a pair is read.
  struct Cursor {
    std::size_t pos;
    std::size_t block;
    std::uint64_t mask;
  };

  // Bytes from malloc, so that a buffer can grow in place with realloc. `capacity` bytes of
  // data, then the slack that ClassifyBlock reads (see the .cpp file).
  struct Buffer {
    struct Free {
      void operator()(char* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<char, Free> bytes;
    std::size_t capacity = 0;
    char& operator[](std::size_t i) const { return bytes.get()[i]; }
    char* data() const { return bytes.get(); }
  };

  // Whether the views handed out last may still be in use while the reader reads on.
  enum class Views { kInUse, kDone };

  // Finds the end of the line at cursor.pos and moves the cursor past its line end, when both
  // lie in the bytes read and the line does not end at Ctrl-Z. Returns false otherwise, having
  // changed nothing but the cursor.
  [[gnu::always_inline]] bool NextLineInBuffer(Cursor& cursor, std::size_t& line_end) const {
    if (!FindLineEnd(cursor)) return false;
    const std::size_t terminator =
        cursor.block + static_cast<std::size_t>(__builtin_ctzll(cursor.mask));
    const char* bytes = active_.data();
    const bool carriage_return = bytes[terminator] == kCarriageReturn;
    if (bytes[terminator] == kEndOfText) return false;
    if (carriage_return && terminator + 1 == end_) {
      return false;  // whether LF follows is not known yet
    }
    line_end = terminator;
    cursor.pos = terminator + 1 + (carriage_return & (bytes[terminator + 1] == kLineFeed));
    cursor.mask &= cursor.mask - 1;
    return true;
  }
  // Moves the cursor's block on until its mask holds a line end. False when the bytes read hold
  // none at or after cursor.pos.
  [[gnu::always_inline]] bool FindLineEnd(Cursor& cursor) const {
    while (cursor.mask == 0) {
      if (cursor.block + kBreakBlock >= end_) return false;
      cursor.block += kBreakBlock;
      cursor.mask = BlockMask(cursor.block);
      if (cursor.pos > cursor.block) cursor.mask &= ~LowBits(cursor.pos - cursor.block);
    }
    return true;
  }
  void ReadPairAcrossRefill(GroupPair& pair);
  // Moves the reading from the start of a pair to the start of the first pair in the bytes read
  // whose code may be 0, or to the last pair that starts in them.
  void PassPairsThatAreNotCodeZero();
  // The line ends of the block at `block` among the bytes read.
  std::uint64_t BlockMask(std::size_t block) const {
    return BlockMask(active_.data(), end_, block);
  }
  static std::uint64_t BlockMask(const char* bytes, std::size_t end, std::size_t block) {
    const bool after_cr = block > 0 && bytes[block - 1] == kCarriageReturn;
    return TerminatorMask(bytes + block, after_cr) & LowBits(end - block);
  }
  Span ScanLine();
  // The offset of the next line end at or after pos_ in the bytes read, or end_.
  std::size_t NextBreak();
  void SkipLineEnd(std::size_t terminator);
  // Forgets the line ends before pos_.
  void DropBreaksBeforePosition();
  // Reads more bytes behind those of the active buffer, after MakeRoom when it is full.
  // Returns false at the end of the file; throws SourceShrank when that end comes too early.
  bool Refill(Views views);
  // Frees the end of a full active buffer. With views in use, reading goes on in the other
  // buffer and the active one stays as it is. Otherwise the bytes from pin_ on move to the front,
  // and the buffer grows in place when they fill more than half of it.
  void MakeRoom(Views views);
  void ReadFromFile();
  // How much a part reads at once: up to its expected end, then steps that grow.
  std::size_t PartRead() const;
  // Throws SourceShrank or SourceChanged when the file ended before its size at the opening, or
  // is no longer what it was then.
  void CheckUnchangedAtEnd() const;
  // Throws LineTooLong for the line that starts at `line_start` in the active buffer.
  [[noreturn]] void ThrowLineTooLong(std::size_t line_start) const;
  // Checks the invariants below, in debug builds.
  void AssertInvariants() const;
  std::string_view View(Span span) const { return {active_.data() + span.offset, span.length}; }

  // Invariants between calls, checked by AssertInvariants:
  //   pin_ <= pos_ <= end_ <= active_.capacity, and block_ <= end_.
  //   [pin_, end_) are bytes of the file that a refill must keep: the line or pair being read.
  //   pos_ is the read position: the first byte not yet handed out.
  //   Line ends are found a block of 64 bytes at a time: block_ is the start of the block being
  //   searched, and mask_ has a bit for each line end (see TerminatorMask) in
  //   [block_, block_ + 64) that lies before end_ and not before pos_; no line end lies in
  //   [pos_, block_).
  //   spare_ is empty or holds the bytes of the views that AtEnd had to keep; while it holds
  //   the pair read last, spare_pair_offset_ is where that pair starts in the file, else -1.
  UniqueFd file_;  // empty where a part reads through the descriptor of the whole
  int fd_ = -1;    // the descriptor read
  std::int64_t spare_pair_offset_ = -1;
  std::string path_;
  std::size_t buffer_size_;
  VectorUnits vector_units_;
  Buffer active_;
  Buffer spare_;
  std::size_t pin_ = 0;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::size_t block_ = 0;
  std::uint64_t mask_ = 0;
  bool file_ended_ = false;
  bool positioned_ = false;    // reads with pread at offset_, as a part does
  std::int64_t part_end_ = 0;  // where the part is expected to end, when positioned_
  // For a regular file: its size when it was opened and the offset read up to; -1 otherwise.
  std::int64_t size_at_open_ = -1;
  std::int64_t offset_ = 0;
  // For a regular file: the offset it was read from, and its times when it was opened.
  std::int64_t first_offset_ = 0;
  std::timespec modified_at_open_{};
  std::timespec changed_at_open_{};
  // For a stream, which cannot be read again: the line ends in the bytes no longer held.
  LineEndCounter lines_dropped_;
};

// Reads the next group of `reader` into `pair`, overwriting it.
[[gnu::always_inline]] inline void ReadGroupPair(DxfTextReader& reader, GroupPair& pair) {
  reader.ReadPair(pair);
}

}  // namespace velunor

#endif  // VELUNOR_READER_DXF_TEXT_READER_H_
