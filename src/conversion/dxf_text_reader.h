#ifndef VELUNOR_CONVERSION_DXF_TEXT_READER_H_
#define VELUNOR_CONVERSION_DXF_TEXT_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace velunor {

// The current group of a DXF file: its code line and its value line, without line ends.
// Both views point into the reader's buffer and stay valid until the next read from it.
struct GroupPair {
  std::string_view code;
  std::string_view value;
};

// Reads a DXF file front to back as lines of bytes, through one buffer.
//
// A line ends at CR LF, at CR alone or at LF alone. The byte Ctrl-Z (26) ends the text for good:
// nothing behind it is read. The end of the data ends the last line. A line of any length is
// read whole; the buffers grow to hold the longest pair of lines and no further.
//
// Lines are handed out as views into the buffer, without copies. Two buffers take turns: a
// refill carries the unfinished line or pair over into the other one and leaves the one that
// the last pair points into untouched, so the last pair stays readable across AtEnd.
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
  // Releases the file. Reading after Close is not allowed.
  void Close();

  // True when no byte is left, or when the next byte is Ctrl-Z. Consumes nothing.
  // Throws std::system_error on a read error.
  bool AtEnd();

  // The next line, without its line end. At the end of the text: an empty line, no error.
  // The view stays valid until the next read. Throws std::system_error on a read error.
  std::string_view ReadLine();

  // Reads a code line and a value line into `pair`; both reads are always made.
  void ReadPair(GroupPair& pair);

 private:
  struct Span {
    std::size_t offset;
    std::size_t length;
  };

  struct Buffer {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
  };

  Span ScanLine();
  // The offset of the next CR, LF or Ctrl-Z at or after pos_ in the bytes read, or end_.
  std::size_t NextBreak();
  void SkipLineEnd(std::size_t terminator);
  // Forgets the line breaks before pos_.
  void DropBreaksBeforePosition();
  // Copies the bytes from pin_ on to the front of the other buffer (grown when they would fill
  // it), switches to it and reads more. Returns false at the end of the file.
  bool Refill();
  std::string_view View(Span span) const { return {active_.bytes.get() + span.offset, span.length}; }

  UniqueFd file_;
  std::string path_;
  Buffer active_;
  Buffer spare_;
  std::size_t pin_ = 0;  // start of the bytes that a refill must keep
  std::size_t pos_ = 0;  // read position
  std::size_t end_ = 0;  // end of the bytes read so far
  // Line breaks are found a block of 64 bytes at a time: mask_ has a bit for each CR, LF and
  // Ctrl-Z in [block_, block_ + 64) that lies before end_ and not before pos_.
  std::size_t block_ = 0;
  std::uint64_t mask_ = 0;
  bool file_ended_ = false;
};

// Reads the next group of `reader` into `pair`, overwriting it.
inline void ReadGroupPair(DxfTextReader& reader, GroupPair& pair) { reader.ReadPair(pair); }

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_DXF_TEXT_READER_H_
