#include "reader/pair_boundary.h"

#include "reader/byte_classes.h"

namespace velunor {
namespace {

bool IsTerminator(char c) { return c == kCarriageReturn || c == kLineFeed || c == kEndOfText; }

// Whether a whole line has the form of a group code: blanks, an optional sign, 1 to 6 digits,
// blanks.
bool LooksLikeGroupCode(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && line[at] == ' ') ++at;
  if (at < line.size() && line[at] == '-') ++at;
  const std::size_t digits_start = at;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  const std::size_t digits = at - digits_start;
  while (at < line.size() && line[at] == ' ') ++at;
  return at == line.size() && digits >= 1 && digits <= 6;
}

// The lines of `bytes` that start in it and end in it, one after the other.
class Lines {
 public:
  Lines(char before, std::string_view bytes) : bytes_(bytes) {
    if (before == kEndOfText) {
      at_ = bytes.size();  // the text ended before these bytes
    } else if (before == kCarriageReturn) {
      at_ = !bytes.empty() && bytes[0] == kLineFeed ? 1 : 0;
    } else if (before != kLineFeed) {
      // The line under way is not one of ours: ours start behind its end.
      while (at_ < bytes.size() && !IsTerminator(bytes[at_])) ++at_;
      if (at_ == bytes.size() || !PassLineEnd()) at_ = bytes.size();
    }
  }

  // Moves to the next whole line; false at a Ctrl-Z or where the bytes end first.
  bool Next() {
    std::size_t end = at_;
    while (end < bytes_.size() && !IsTerminator(bytes_[end])) ++end;
    if (end >= bytes_.size() || bytes_[end] == kEndOfText) return false;
    start_ = at_;
    line_ = bytes_.substr(at_, end - at_);
    at_ = end;
    return PassLineEnd();
  }
  std::size_t start() const { return start_; }
  std::string_view line() const { return line_; }

 private:
  // Moves past the line end at at_; false at a Ctrl-Z, which ends the text, and where the bytes
  // end before it is known whether a CR has an LF behind it.
  bool PassLineEnd() {
    if (bytes_[at_] == kEndOfText) return false;
    const bool carriage_return = bytes_[at_++] == kCarriageReturn;
    if (!carriage_return) return true;
    if (at_ >= bytes_.size()) return false;
    if (bytes_[at_] == kLineFeed) ++at_;
    return true;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
  std::size_t start_ = 0;
  std::string_view line_;
};

}  // namespace

std::optional<std::size_t> FirstPairStart(char before, std::string_view bytes) {
  Lines lines(before, bytes);
  if (!lines.Next()) return std::nullopt;
  for (;;) {
    const std::size_t start = lines.start();
    const bool code = LooksLikeGroupCode(lines.line());
    if (!lines.Next()) return std::nullopt;
    if (code && !LooksLikeGroupCode(lines.line())) return start;
  }
}

}  // namespace velunor
