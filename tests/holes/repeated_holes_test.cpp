// The repeats of a hole list found on several threads: those of one thread, whatever the places,
// chains of repeats across the seams of the bands too.

#include "holes/repeated_holes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velunor {
namespace {

GrowingList<WrittenNumbers> Holes(std::size_t count, double step, std::uint64_t seed) {
  GrowingList<WrittenNumbers> holes;
  for (std::size_t i = 0; i < count; ++i) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    // Places on a coarse grid, so that many are drawn again near one another.
    const double x = static_cast<double>((seed >> 33) % 2000) * step;
    const double y = static_cast<double>((seed >> 13) % 50) * step;
    holes.push_back({x, y, 0, 1, 2});
  }
  return holes;
}

TEST(FindRepeats, FindsOnEveryThreadWhatOneFinds) {
  const double tolerance = 1e-4;
  const struct {
    const char* what;
    GrowingList<WrittenNumbers> holes;
  } cases[] = {
      {"holes drawn again", Holes(200'000, 0.5e-4, 7)},
      {"holes apart", Holes(100'000, 1, 11)},
  };
  for (const auto& c : cases) {
    const std::vector<bool> one = FindRepeats(c.holes, tolerance, 1);
    for (const unsigned threads : {2u, 4u, 7u}) {
      EXPECT_EQ(FindRepeats(c.holes, tolerance, threads), one) << c.what << ", " << threads;
    }
  }
  // A chain along x, each hole 0.9 tolerances from the one before: a repeat, a kept one, a repeat,
  // ... across every seam; one thread's answer, though no band alone can see it.
  GrowingList<WrittenNumbers> chain;
  for (std::size_t i = 0; i < 100'000; ++i) {
    chain.push_back({static_cast<double>(i) * 0.9 * tolerance, 0, 0, 1, 2});
  }
  const std::vector<bool> one = FindRepeats(chain, tolerance, 1);
  EXPECT_EQ(FindRepeats(chain, tolerance, 4), one);
  EXPECT_FALSE(one[0]);
  EXPECT_TRUE(one[1]);
  EXPECT_FALSE(one[2]);
}

}  // namespace
}  // namespace velunor
