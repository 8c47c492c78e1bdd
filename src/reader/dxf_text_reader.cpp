#include "reader/dxf_text_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/source_file.h"
#include "platform/system_calls.h"
#include "platform/system_error.h"
#include "reader/byte_classes.h"

namespace velunor {
namespace {

// Bytes behind a buffer's data: a block that starts at the last byte read, and the block after
// it, are read whole (see PassPairsThatAreNotCodeZero).
constexpr std::size_t kSlack = 2 * kBreakBlock;

// Gives `buffer` room for `capacity` bytes, keeping its content. The new bytes and the slack are
// zeroed: a block search reads them before any file bytes are there, and never lets them decide,
// but reads only defined bytes.
template <typename Buffer>
void Resize(Buffer& buffer, std::size_t capacity) {
  const std::size_t kept = std::min(buffer.capacity, capacity);
  char* bytes = static_cast<char*>(std::realloc(buffer.bytes.get(), capacity + kSlack));
  if (bytes == nullptr) throw std::bad_alloc();
  buffer.bytes.release();
  buffer.bytes.reset(bytes);
  buffer.capacity = capacity;
  std::memset(bytes + kept, 0, capacity - kept + kSlack);
}

bool SameTime(const std::timespec& a, const std::timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

void LineEndCounter::Add(const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const bool carriage_return = bytes[i] == kCarriageReturn;
    count_ += carriage_return || (bytes[i] == kLineFeed && !after_carriage_return_);
    after_carriage_return_ = carriage_return;
  }
}

DxfTextReader::DxfTextReader(std::size_t buffer_size, VectorUnits vector_units)
    : buffer_size_(buffer_size), vector_units_(vector_units) {
  if (buffer_size == 0) throw std::invalid_argument("a reader needs a buffer of at least one byte");
  Resize(active_, buffer_size);
}

DxfTextReader::~DxfTextReader() = default;

void DxfTextReader::Open(const std::string& path) { Open(OpenSourceFile(path), path); }

void DxfTextReader::Open(UniqueFd file, std::string name) {
  file_ = std::move(file);
  fd_ = file_.get();
  path_ = std::move(name);
  spare_pair_offset_ = -1;
  pin_ = pos_ = end_ = block_ = 0;
  mask_ = 0;
  file_ended_ = false;
  positioned_ = false;
  spare_ = {};
  lines_dropped_ = {};
  struct stat info {};
  if (System().fstat(fd_, &info) != 0) ThrowSystemError("cannot read file", path_);
  const bool regular = S_ISREG(info.st_mode);
  offset_ = regular ? ::lseek(fd_, 0, SEEK_CUR) : 0;
  if (offset_ < 0) ThrowSystemError("cannot read file", path_);
  size_at_open_ = regular ? info.st_size : -1;
  first_offset_ = offset_;
  modified_at_open_ = info.st_mtim;
  changed_at_open_ = info.st_ctim;
}

bool DxfTextReader::OpenAgain(const DxfTextReader& first) {
  if (first.size_at_open_ < 0) return false;
  UniqueFd file(::dup(first.fd()));
  if (!file.valid()) return false;
  Open(std::move(file), first.name());
  // With pread from where `first` began: the descriptor's offset, which the two share, stays
  // where `first` has it.
  positioned_ = true;
  part_end_ = std::numeric_limits<std::int64_t>::max();
  offset_ = first_offset_ = first.first_offset_;
  // The file must still be the one the first reading read.
  size_at_open_ = first.size_at_open_;
  modified_at_open_ = first.modified_at_open_;
  changed_at_open_ = first.changed_at_open_;
  CheckUnchanged();
  return true;
}

bool DxfTextReader::OpenPart(const DxfTextReader& whole, std::int64_t offset, std::int64_t end) {
  if (whole.size_at_open_ < 0) return false;
  // pread needs no offset of its own: every part reads through the descriptor of the whole.
  file_.Reset();
  fd_ = whole.fd_;
  path_ = whole.path_;
  spare_pair_offset_ = -1;
  pin_ = pos_ = end_ = block_ = 0;
  mask_ = 0;
  file_ended_ = false;
  positioned_ = true;
  part_end_ = end;
  lines_dropped_ = {};
  offset_ = offset;
  size_at_open_ = whole.size_at_open_;
  first_offset_ = whole.first_offset_;
  modified_at_open_ = whole.modified_at_open_;
  changed_at_open_ = whole.changed_at_open_;
  return true;
}

void DxfTextReader::Seek(std::int64_t offset) {
  assert(size_at_open_ >= 0);
  if (!positioned_ && ::lseek(fd_, offset, SEEK_SET) < 0) {
    ThrowSystemError("cannot read file", path_);
  }
  pin_ = pos_ = end_ = block_ = 0;
  mask_ = 0;
  file_ended_ = false;
  offset_ = offset;
  spare_pair_offset_ = -1;
}

std::string_view DxfTextReader::Start(std::size_t count) {
  assert(pin_ == 0 && pos_ == 0);
  while (end_ < count && Refill(Views::kDone)) {
  }
  // The refills took the bytes read as searched already; nothing has been searched yet.
  block_ = 0;
  mask_ = BlockMask(0);
  AssertInvariants();
  return {active_.data(), std::min(count, end_)};
}

void DxfTextReader::Close() {
  file_.Reset();
  fd_ = -1;
}

std::string_view DxfTextReader::ReadLine() {
  pin_ = pos_;
  spare_pair_offset_ = -1;
  const Span line = ScanLine();
  AssertInvariants();
  return View(line);
}

void DxfTextReader::ReadPairAcrossRefill(GroupPair& pair) {
  pin_ = pos_;
  spare_pair_offset_ = -1;
  const Span code = ScanLine();
  const std::size_t code_from_pin = code.offset - pin_;
  const Span value = ScanLine();
  // Reading the value may have moved the code line to the front of the buffer.
  pair.code = View({pin_ + code_from_pin, code.length});
  pair.value = View(value);
  AssertInvariants();
}

// The start is kept relative to pin_, which a refill moves to the front of the buffer.
DxfTextReader::Span DxfTextReader::ScanLine() {
  const std::size_t start = pos_ - pin_;
  for (;;) {
    const std::size_t terminator = NextBreak();
    if (terminator != end_) {
      const std::size_t length = terminator - (pin_ + start);
      if (length > kLongestLine) ThrowLineTooLong(pin_ + start);
      SkipLineEnd(terminator);
      return {pin_ + start, length};
    }
    if (end_ - (pin_ + start) > kLongestLine) ThrowLineTooLong(pin_ + start);
    if (!Refill(Views::kDone)) {
      pos_ = end_;
      return {pin_ + start, end_ - (pin_ + start)};
    }
  }
}

void DxfTextReader::PassPairsThatAreNotCodeZero() {
  if (active_.capacity > kLongestLine) return;  // every line is measured, pair by pair
  const PassEnd pass =
      velunor::PassPairsThatAreNotCodeZero(active_.data(), pos_, end_, vector_units_);
  pin_ = pos_ = pass.pair_start;
  spare_pair_offset_ = -1;
  block_ = pass.line_end_block;
  mask_ = pass.line_ends;
  AssertInvariants();
}

std::size_t DxfTextReader::NextBreak() {
  Cursor cursor{pos_, block_, mask_};
  const bool found = FindLineEnd(cursor);
  block_ = found ? cursor.block : end_;  // without a line end, every byte read has been looked at
  mask_ = cursor.mask;
  return found ? block_ + static_cast<std::size_t>(__builtin_ctzll(mask_)) : end_;
}

void DxfTextReader::SkipLineEnd(std::size_t terminator) {
  const char byte = active_[terminator];
  if (byte == kEndOfText) {
    pos_ = terminator;  // never consumed: the text has ended for good
    return;
  }
  pos_ = terminator + 1;
  if (byte == kCarriageReturn && (pos_ < end_ || Refill(Views::kDone)) &&
      active_[pos_] == kLineFeed)
    ++pos_;
  DropBreaksBeforePosition();
}

void DxfTextReader::DropBreaksBeforePosition() {
  if (pos_ >= block_ + kBreakBlock) {
    mask_ = 0;
  } else if (pos_ > block_) {
    mask_ &= ~LowBits(pos_ - block_);
  }
}

bool DxfTextReader::Refill(Views views) {
  if (file_ended_) return false;
  if (end_ == active_.capacity) MakeRoom(views);
  ReadFromFile();
  return !file_ended_;
}

void DxfTextReader::MakeRoom(Views views) {
  if (views == Views::kInUse) {
    // The views end at pos_ == end_, so nothing needs carrying over.
    assert(pos_ == end_);
    spare_pair_offset_ = pair_offset();
    if (size_at_open_ < 0) lines_dropped_.Add(active_.data(), end_);
    if (spare_.capacity == 0) Resize(spare_, buffer_size_);
    std::swap(active_, spare_);
    pin_ = pos_ = end_ = 0;
  } else {
    const std::size_t kept = end_ - pin_;
    if (size_at_open_ < 0) lines_dropped_.Add(active_.data(), pin_);
    if (pin_ > 0) std::memmove(active_.data(), active_.data() + pin_, kept);
    // Growing by doubling keeps the moves of a long line linear in its length.
    if (kept > active_.capacity / 2) {
      Resize(active_, active_.capacity * 2);
    } else if (active_.capacity > buffer_size_ && kept <= buffer_size_ / 2) {
      Resize(active_, buffer_size_);
    }
    pos_ -= pin_;
    end_ = kept;
    pin_ = 0;
  }
  block_ = end_;
  mask_ = 0;
}

void DxfTextReader::ReadFromFile() {
  for (;;) {
    char* into = active_.data() + end_;
    std::size_t room = active_.capacity - end_;
    if (positioned_) room = std::min(room, PartRead());
    const ssize_t got =
        positioned_ ? System().pread(fd_, into, room, offset_) : System().read(fd_, into, room);
    if (got > 0) {
      // Every byte before end_ has been looked at already: the search goes on with the new ones.
      block_ = end_;
      end_ += static_cast<std::size_t>(got);
      offset_ += got;
      mask_ = BlockMask(block_);
      return;
    }
    if (got == 0) {
      CheckUnchangedAtEnd();
      file_ended_ = true;
      return;
    }
    if (errno != EINTR) ThrowSystemError("cannot read file", path_);
  }
}

std::size_t DxfTextReader::PartRead() const {
  constexpr std::int64_t kFirstStepPastTheEnd = 4096;
  if (offset_ < part_end_) return static_cast<std::size_t>(part_end_ - offset_);
  return static_cast<std::size_t>(std::max(kFirstStepPastTheEnd, offset_ - part_end_));
}

void DxfTextReader::CheckUnchangedAtEnd() const {
  if (size_at_open_ >= 0 && offset_ < size_at_open_) throw SourceShrank(path_);
  CheckUnchanged();
}

void DxfTextReader::CheckUnchanged() const {
  if (size_at_open_ < 0) return;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) ThrowSystemError("cannot read file", path_);
  if (info.st_size != size_at_open_ || !SameTime(info.st_mtim, modified_at_open_) ||
      !SameTime(info.st_ctim, changed_at_open_)) {
    throw SourceChanged(path_);
  }
}

// A stream counts the line ends of the bytes it drops; a file is read again up to the line, which
// costs nothing on the way there.
void DxfTextReader::ThrowLineTooLong(std::size_t line_start) const {
  LineEndCounter lines;
  if (size_at_open_ < 0) {
    lines = lines_dropped_;
    lines.Add(active_.data(), line_start);
    throw LineTooLong(path_, lines.count() + 1);
  }
  const std::int64_t line_offset = offset_ - static_cast<std::int64_t>(end_ - line_start);
  auto bytes = std::make_unique<char[]>(kDefaultBufferSize);
  for (std::int64_t at = first_offset_; at < line_offset;) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(line_offset - at, kDefaultBufferSize));
    const ssize_t got = RetryOnInterrupt([&] { return ::pread(fd_, bytes.get(), wanted, at); });
    if (got < 0) ThrowSystemError("cannot read file", path_);
    if (got == 0) throw SourceShrank(path_);
    lines.Add(bytes.get(), static_cast<std::size_t>(got));
    at += got;
  }
  throw LineTooLong(path_, lines.count() + 1);
}

void DxfTextReader::AssertInvariants() const {
  assert(pin_ <= pos_ && pos_ <= end_ && end_ <= active_.capacity && block_ <= end_);
  assert(mask_ == 0 || block_ + static_cast<std::size_t>(__builtin_ctzll(mask_)) >= pos_);
  assert((mask_ & ~LowBits(end_ - block_)) == 0);
}

}  // namespace velunor
