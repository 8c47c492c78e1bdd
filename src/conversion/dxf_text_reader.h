#ifndef VELUNOR_CONVERSION_DXF_TEXT_READER_H_
#define VELUNOR_CONVERSION_DXF_TEXT_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/line_break.h"
#include "platform/unique_fd.h"

namespace velunor {

// The current group of a DXF file: its code line and its value line, without line ends.
// Both views point into the reader's buffer and stay valid until the next read from it.
struct GroupPair {
  std::string_view code;
  std::string_view value;
};

// Reads a DXF file front to back as lines of bytes.
//
// A line ends at CR LF, at CR alone or at LF alone. The byte Ctrl-Z (26) ends the text for good:
// nothing behind it is read. The end of the data ends the last line. A line of any length is
// read whole; the buffers grow to hold the longest pair of lines and no further.
//
// Lines are handed out as views into the buffer, without copies. Two buffers take turns: when
// one is full, the unfinished line or pair is carried over into the other one, and the full one
// is left untouched until the next switch, so the last pair stays readable across AtEnd.
class DxfTextReader {
 public:
  static constexpr std::size_t kDefaultBufferSize = 256 * 1024;

  explicit DxfTextReader(std::size_t buffer_size = kDefaultBufferSize);
  DxfTextReader(const DxfTextReader&) = delete;
  DxfTextReader& operator=(const DxfTextReader&) = delete;
  ~DxfTextReader();

  // Opens an existing file read-only and read-locked; see OpenSourceFile.
  // Throws std::system_error when it cannot be opened.
  void Open(const std::string& path);
  // Reads an already open descriptor instead, from its current offset; `name` names it in
  // error messages.
  void Open(UniqueFd file, std::string name);
  // Releases the file. Reading after Close is not allowed.
  void Close();

  // True when no byte is left, or when the next byte is Ctrl-Z. Consumes nothing.
  // Throws std::system_error on a read error.
  bool AtEnd() {
    // pin_ stays on the last pair: a refill here must leave it readable.
    if (pos_ == end_ && !Refill()) return true;
    return active_.bytes[pos_] == kEndOfText;
  }

  // The next line, without its line end. At the end of the text: an empty line, no error.
  // The view stays valid until the next read. Throws std::system_error on a read error.
  std::string_view ReadLine();

  // Reads a code line and a value line into `pair`; both reads are always made.
  // Inline for the pairs that lie whole in the bytes read, which is nearly all of them.
  [[gnu::always_inline]] void ReadPair(GroupPair& pair) {
    Cursor cursor{pos_, block_, mask_};
    const std::size_t code_start = cursor.pos;
    std::size_t code_end = 0;
    std::size_t value_end = 0;
    if (!NextLineInBuffer(cursor, code_end)) return ReadPairAcrossRefill(pair);
    const std::size_t value_start = cursor.pos;
    if (!NextLineInBuffer(cursor, value_end)) return ReadPairAcrossRefill(pair);
    pin_ = code_start;
    pos_ = cursor.pos;
    block_ = cursor.block;
    mask_ = cursor.mask;
    pair.code = View({code_start, code_end - code_start});
    pair.value = View({value_start, value_end - value_start});
  }

 private:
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

  struct Buffer {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
  };

  // Finds the end of the line at cursor.pos and moves the cursor past its line end, when both
  // lie in the bytes read and the line does not end at Ctrl-Z. Returns false otherwise, having
  // changed nothing but the cursor.
  bool NextLineInBuffer(Cursor& cursor, std::size_t& line_end) const {
    if (!FindLineEnd(cursor)) return false;
    const std::size_t terminator = cursor.block + static_cast<std::size_t>(__builtin_ctzll(cursor.mask));
    const char* bytes = active_.bytes.get();
    const bool carriage_return = bytes[terminator] == kCarriageReturn;
    if (bytes[terminator] == kEndOfText) return false;
    if (carriage_return && terminator + 1 == end_) return false;  // whether LF follows is not known yet
    line_end = terminator;
    cursor.pos = terminator + 1 + (carriage_return & (bytes[terminator + 1] == kLineFeed));
    cursor.mask &= cursor.mask - 1;
    return true;
  }
  // Moves the cursor's block on until its mask holds a line end. False when the bytes read hold
  // none at or after cursor.pos.
  bool FindLineEnd(Cursor& cursor) const {
    while (cursor.mask == 0) {
      if (cursor.block + kBreakBlock >= end_) return false;
      cursor.block += kBreakBlock;
      cursor.mask = BlockMask(cursor.block);
      if (cursor.pos > cursor.block) cursor.mask &= ~LowBits(cursor.pos - cursor.block);
    }
    return true;
  }
  void ReadPairAcrossRefill(GroupPair& pair);
  // The line ends of the block at `block` among the bytes read.
  std::uint64_t BlockMask(std::size_t block) const {
    const bool after_cr = block > 0 && active_.bytes[block - 1] == kCarriageReturn;
    return TerminatorMask(active_.bytes.get() + block, after_cr) & LowBits(end_ - block);
  }
  Span ScanLine();
  // The offset of the next line end at or after pos_ in the bytes read, or end_.
  std::size_t NextBreak();
  void SkipLineEnd(std::size_t terminator);
  // Forgets the line ends before pos_.
  void DropBreaksBeforePosition();
  // Reads more bytes, behind those of the active buffer while it has room, else after
  // SwitchBuffers. Returns false at the end of the file.
  bool Refill();
  // Copies the bytes from pin_ on to the front of the other buffer (grown when they would fill
  // it) and makes that one the active buffer.
  void SwitchBuffers();
  std::string_view View(Span span) const { return {active_.bytes.get() + span.offset, span.length}; }

  UniqueFd file_;
  std::string path_;
  Buffer active_;
  Buffer spare_;
  std::size_t pin_ = 0;  // start of the bytes that a refill must keep
  std::size_t pos_ = 0;  // read position
  std::size_t end_ = 0;  // end of the bytes read so far
  // Line ends are found a block of 64 bytes at a time: mask_ has a bit for each line end (see
  // TerminatorMask) in [block_, block_ + 64) that lies before end_ and not before pos_.
  std::size_t block_ = 0;
  std::uint64_t mask_ = 0;
  bool file_ended_ = false;
};

// Reads the next group of `reader` into `pair`, overwriting it.
[[gnu::always_inline]] inline void ReadGroupPair(DxfTextReader& reader, GroupPair& pair) { reader.ReadPair(pair); }

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_DXF_TEXT_READER_H_
