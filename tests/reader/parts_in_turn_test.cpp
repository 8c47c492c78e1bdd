// The parts of a file are joined in file order by the threads there are, also where fewer threads
// start than were asked for.

#include "reader/parts_in_turn.h"

#include <gtest/gtest.h>

#include <mutex>
#include <new>
#include <vector>

#include "test_support.h"

namespace velunor {
namespace {

// A worker whose every part lands at its end; the parts taken are told in order.
class Landing {
 public:
  explicit Landing(std::vector<std::int64_t>& taken) : taken_(taken) {}
  void Scan(std::int64_t, bool, const FilePart&) {}
  bool Take(std::int64_t at, const FilePart& part, std::int64_t& landing) {
    taken_.push_back(at);
    landing = part.end;
    return true;
  }

 private:
  std::vector<std::int64_t>& taken_;  // touched only in turn
};

// Where a worker cannot be made for a thread (memory runs out as the threads start), the threads
// there are take every part; the failure to make the first worker is thrown before any starts.
TEST(PartsInTurn, GoesOnWithTheThreadsThatStarted) {
  testing::TempDir dir;
  testing::WriteFile(dir.File("d.dxf"), std::string(1000, 'x'));
  DxfTextReader whole;
  whole.Open(dir.File("d.dxf"));
  const std::vector<std::int64_t> all = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
  for (const int workers_made : {1, 2, 3}) {
    std::vector<std::int64_t> taken;
    int made = 0;
    PartsInTurn<Landing> parts(whole, 0, 1000, 100);
    parts.Run(8, [&](std::size_t most_kept_bytes) {
      EXPECT_EQ(most_kept_bytes, Split::kMostKeptBytes / 8);
      if (made++ == workers_made) throw std::bad_alloc();
      return std::make_unique<Landing>(taken);
    });
    EXPECT_EQ(taken, all) << workers_made;
  }
  PartsInTurn<Landing> parts(whole, 0, 1000, 100);
  EXPECT_THROW(
      parts.Run(8, [](std::size_t) -> std::unique_ptr<Landing> { throw std::bad_alloc(); }),
      std::bad_alloc);
}

}  // namespace
}  // namespace velunor
