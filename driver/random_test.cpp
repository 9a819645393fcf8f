#include "driver/random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace {

std::vector<unsigned> Draws(std::uint16_t n, int count) {
  std::vector<unsigned> draws;
  draws.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) draws.push_back(RandomInt(n));
  return draws;
}

TEST(RandomInt, StaysWithinZeroToNMinusOneAndReachesBothEnds) {
  SeedRandomWith(1);
  for (std::uint16_t n : {1, 2, 7, 1000, 65535}) {
    const auto draws = Draws(n, 200000);
    EXPECT_EQ(*std::min_element(draws.begin(), draws.end()), 0u) << n;
    EXPECT_EQ(*std::max_element(draws.begin(), draws.end()), n - 1u) << n;
  }
}

// An engine of eight values, 0 to 7 in turn: the smallest in which a biased draw shows
// exactly. Folding its 8 values onto 3 by the remainder gives 0, 1, 2 in the ratio 3 : 3 : 2,
// scaling them down gives it too; a uniform draw keeps the same number of values for each
// result in every turn of the engine, so over whole turns each result comes equally often.
struct EightValueEngine {
  using result_type = unsigned;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return 7; }
  result_type operator()() { return next++ % 8; }
  result_type next = 0;
};

TEST(RandomIntFrom, GivesEveryValueEquallyOftenFromWholeTurnsOfAnEngine) {
  constexpr int PER_VALUE = 1000;
  for (std::uint16_t n : {1, 2, 3, 5, 6, 7, 8}) {
    SCOPED_TRACE(n);
    EightValueEngine engine;
    std::array<int, 8> seen{};
    for (int k = 0; k < n * PER_VALUE; ++k) {
      const unsigned value = RandomIntFrom(engine, n);
      ASSERT_LT(value, n);
      ++seen[value];
    }
    // The draws end within one turn of the engine of a whole number of turns.
    for (unsigned value = 0; value < n; ++value) EXPECT_NEAR(seen[value], PER_VALUE, 2) << value;
  }
}

#ifdef __GLIBCXX__
// The draws are those of libstdc++'s std::uniform_int_distribution, whatever library a build
// has: a seed's report stays the same on every system and what it was before.
TEST(RandomIntFrom, DrawsWhatLibstdcxxsDistributionDraws) {
  for (const std::uint64_t seed : {0ull, 1ull, 42ull, 0xFFFFFFFFFFFFFFFFull}) {
    for (const std::uint16_t n : {1, 2, 3, 11, 95, 360, 1000, 40000, 65535}) {
      std::mt19937_64 ours(seed);
      std::mt19937_64 library(seed);
      std::uniform_int_distribution<unsigned> uniform(0, n - 1u);
      for (int k = 0; k < 5000; ++k)
        ASSERT_EQ(RandomIntFrom(ours, n), uniform(library)) << seed << " " << n << " " << k;
    }
  }
  for (const std::uint16_t n : {1, 2, 3, 5, 7, 8}) {
    EightValueEngine ours;
    EightValueEngine library;
    std::uniform_int_distribution<unsigned> uniform(0, n - 1u);
    for (int k = 0; k < 100; ++k)
      ASSERT_EQ(RandomIntFrom(ours, n), uniform(library)) << n << " " << k;
  }
}
#endif

TEST(SeedRandom, AKnownSeedRepeatsItsDraws) {
  SeedRandomWith(12345);
  const auto first = Draws(65535, 100);
  SeedRandomWith(12345);
  EXPECT_EQ(Draws(65535, 100), first);
  SeedRandomWith(12346);
  EXPECT_NE(Draws(65535, 100), first);
}

// The generator seeded with a 64-bit seed draws exactly what std::mt19937_64 seeded through
// std::seed_seq with the seed's two halves draws: the seeding is the library's, word for word.
TEST(SeedRandom, DrawsWhatTheLibrarysSeedSequenceGives) {
  for (std::uint64_t seed :
       {0ull, 1ull, 12345ull, 0xFFFFFFFFull, 0x100000000ull, 0x17A5C0FFEE123456ull, ~0ull}) {
    std::seed_seq sequence{static_cast<std::uint32_t>(seed),
                           static_cast<std::uint32_t>(seed >> 32)};
    std::mt19937_64 reference(sequence);
    SeedRandomWith(seed);
    // 1000 draws take more than the 312 words of the first state, so every word counts.
    for (int i = 0; i < 1000; ++i) {
      const auto n = static_cast<std::uint16_t>(1 + i * 65);
      ASSERT_EQ(RandomInt(n), std::uniform_int_distribution<unsigned>(0, n - 1u)(reference))
          << "seed " << seed << ", draw " << i;
    }
  }
}

TEST(SeedRandom, RunsTenMillisecondsApartDrawDifferently) {
  SeedRandom();
  const auto first = Draws(65535, 16);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  SeedRandom();
  EXPECT_NE(Draws(65535, 16), first);
}

}  // namespace
