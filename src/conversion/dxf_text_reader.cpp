#include "conversion/dxf_text_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "conversion/line_break.h"
#include "platform/source_file.h"
#include "platform/system_error.h"

namespace velunor {
namespace {

std::unique_ptr<char[]> AllocateBytes(std::size_t capacity) {
  return std::make_unique<char[]>(capacity + kBreakBlock);  // zeroed, with slack for TerminatorMask
}

}  // namespace

DxfTextReader::DxfTextReader(std::size_t buffer_size)
    : active_{AllocateBytes(buffer_size), buffer_size} {}

DxfTextReader::~DxfTextReader() = default;

void DxfTextReader::Open(const std::string& path) { Open(OpenSourceFile(path), path); }

void DxfTextReader::Open(UniqueFd file, std::string name) {
  file_ = std::move(file);
  path_ = std::move(name);
  pin_ = pos_ = end_ = block_ = 0;
  mask_ = 0;
  file_ended_ = false;
}

void DxfTextReader::Close() { file_.Reset(); }

std::string_view DxfTextReader::ReadLine() {
  pin_ = pos_;
  return View(ScanLine());
}

void DxfTextReader::ReadPairAcrossRefill(GroupPair& pair) {
  pin_ = pos_;
  const Span code = ScanLine();
  const std::size_t code_from_pin = code.offset - pin_;
  const Span value = ScanLine();
  // Reading the value may have carried the code line over into the other buffer.
  pair.code = View({pin_ + code_from_pin, code.length});
  pair.value = View(value);
}

// The start is kept relative to pin_, which a refill moves to the front of the new buffer.
DxfTextReader::Span DxfTextReader::ScanLine() {
  const std::size_t start = pos_ - pin_;
  for (;;) {
    const std::size_t terminator = NextBreak();
    if (terminator != end_) {
      const std::size_t length = terminator - (pin_ + start);
      SkipLineEnd(terminator);
      return {pin_ + start, length};
    }
    if (!Refill()) {
      pos_ = end_;
      return {pin_ + start, end_ - (pin_ + start)};
    }
  }
}

std::size_t DxfTextReader::NextBreak() {
  Cursor cursor{pos_, block_, mask_};
  const bool found = FindLineEnd(cursor);
  block_ = found ? cursor.block : end_;  // without a line end, every byte read has been looked at
  mask_ = cursor.mask;
  return found ? block_ + static_cast<std::size_t>(__builtin_ctzll(mask_)) : end_;
}

void DxfTextReader::SkipLineEnd(std::size_t terminator) {
  const char byte = active_.bytes[terminator];
  if (byte == kEndOfText) {
    pos_ = terminator;  // never consumed: the text has ended for good
    return;
  }
  pos_ = terminator + 1;
  if (byte == kCarriageReturn && (pos_ < end_ || Refill()) && active_.bytes[pos_] == kLineFeed) ++pos_;
  DropBreaksBeforePosition();
}

void DxfTextReader::DropBreaksBeforePosition() {
  if (pos_ >= block_ + kBreakBlock) mask_ = 0;
  else if (pos_ > block_) mask_ &= ~LowBits(pos_ - block_);
}

bool DxfTextReader::Refill() {
  if (file_ended_) return false;
  // Reading into the free end of the buffer moves nothing; only a full buffer is traded for the
  // other one, which takes over the bytes still needed, the last pair's among them.
  if (end_ == active_.capacity) SwitchBuffers();
  for (;;) {
    const ssize_t got = ::read(file_.get(), active_.bytes.get() + end_, active_.capacity - end_);
    if (got > 0) {
      // Every byte before end_ has been looked at already: the search goes on with the new ones.
      block_ = end_;
      end_ += static_cast<std::size_t>(got);
      mask_ = BlockMask(block_);
      return true;
    }
    if (got == 0) {
      file_ended_ = true;
      return false;
    }
    if (errno != EINTR) ThrowSystemError("cannot read file", path_);
  }
}

void DxfTextReader::SwitchBuffers() {
  const std::size_t kept = end_ - pin_;
  std::size_t capacity = active_.capacity;
  if (kept == capacity) capacity *= 2;
  if (spare_.capacity < capacity) {
    spare_ = {};  // freed before the larger one is taken, so that only two buffers ever exist
    spare_ = {AllocateBytes(capacity), capacity};
  }
  std::memcpy(spare_.bytes.get(), active_.bytes.get() + pin_, kept);
  std::swap(active_, spare_);
  pos_ -= pin_;
  end_ = kept;
  block_ = end_;
  mask_ = 0;
  pin_ = 0;
}

}  // namespace velunor
