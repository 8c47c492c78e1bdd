#include "reader/parts_in_turn.h"

#include <sys/stat.h>

#include "platform/system_calls.h"
#include "reader/pair_boundary.h"

namespace velunor {
namespace {

// The bytes at a part's start looked at for its first pair: a few pairs, and where they do not
// tell, far more.
constexpr std::size_t kStartWindows[] = {512, 16 << 10};

}  // namespace

bool Split::Pays(const DxfTextReader& reader, std::int64_t& size) const {
  struct stat info {};
  if (threads < 2 || ::fstat(reader.fd(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = info.st_size;
  return size >= smallest_file;
}

std::int64_t GuessedPairStart(const DxfTextReader& whole, std::int64_t start, std::string& bytes) {
  for (const std::size_t window : kStartWindows) {
    bytes.resize(window + 1);
    const ssize_t got = RetryOnInterrupt(
        [&] { return System().pread(whole.fd(), bytes.data(), bytes.size(), start - 1); });
    if (got < 2) return -1;
    const std::string_view after(bytes.data() + 1, static_cast<std::size_t>(got) - 1);
    if (const auto found = FirstPairStart(bytes[0], after)) {
      return start + static_cast<std::int64_t>(*found);
    }
    if (static_cast<std::size_t>(got) < bytes.size()) return -1;  // the end of the file
  }
  return -1;
}

}  // namespace velunor
