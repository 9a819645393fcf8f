#include "random/random.hpp"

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

// Every word of an 8-bit engine, 0 to 255, drawn once and followed, should the draw ask again,
// by a word that is never rejected (0 lies above no threshold but 0, and n = 1 rejects none):
// each result must come from exactly floor(256 / n) words, and exactly 256 mod n words must be
// drawn again. DrawBelow is the same code for every width.
TEST(DrawBelow, GivesEachResultTheSameNumberOfWordsOfAnEightBitEngine) {
  for (unsigned n = 1; n <= 255; ++n) {
    SCOPED_TRACE(n);
    std::array<int, 256> seen{};
    int redrawn = 0;
    for (unsigned word = 0; word < 256; ++word) {
      int calls = 0;
      // The second word: the top of the range gives a low word of 255 n mod 256 = 256 - n,
      // never below 256 mod n.
      auto engine = [&] { return static_cast<std::uint8_t>(calls++ == 0 ? word : 255); };
      const unsigned value =
          DrawBelow<std::uint8_t, std::uint16_t>(engine, static_cast<std::uint8_t>(n));
      ASSERT_LT(value, n);
      if (calls == 1) {
        ++seen[value];
      } else {
        ASSERT_EQ(calls, 2);
        ++redrawn;
      }
    }
    EXPECT_EQ(redrawn, static_cast<int>(256 % n));
    for (unsigned value = 0; value < n; ++value)
      EXPECT_EQ(seen[value], static_cast<int>(256 / n)) << value;
  }
}

// The draws of one seed, recorded: the same on every system and standard library.
TEST(RandomInt, AKnownSeedGivesTheRecordedDrawsEverywhere) {
  constexpr std::uint16_t RANGES[] = {360, 11, 95, 1, 65535, 2, 7, 1000};
  constexpr unsigned RECORDED[] = {302, 3, 71, 0, 6413,  1, 5, 583, 70, 5,  34, 0, 64115, 0, 1, 865,
                                   21,  4, 4,  0, 23831, 1, 3, 417, 8,  10, 70, 0, 11022, 1, 2, 800,
                                   326, 6, 40, 0, 42694, 0, 5, 201};
  SeedRandomWith(20261225);
  for (std::size_t i = 0; i < std::size(RECORDED); ++i)
    EXPECT_EQ(RandomInt(RANGES[i % std::size(RANGES)]), RECORDED[i]) << "draw " << i;
}

TEST(SeedRandom, AKnownSeedRepeatsItsDraws) {
  SeedRandomWith(12345);
  const auto first = Draws(65535, 100);
  SeedRandomWith(12345);
  EXPECT_EQ(Draws(65535, 100), first);
  SeedRandomWith(12346);
  EXPECT_NE(Draws(65535, 100), first);
}

// The generator seeded with a 64-bit seed draws exactly what std::mt19937_64 seeded through
// std::seed_seq with the seed's two halves draws: the seeding is the library's, word for word,
// and the draws are those of GCC's std::uniform_int_distribution, whose algorithm the program's
// own is.
#ifdef __GLIBCXX__
TEST(SeedRandom, DrawsWhatTheLibrarysSeedSequenceAndGccsDistributionGive) {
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
#endif

TEST(SeedRandom, RunsTenMillisecondsApartDrawDifferently) {
  SeedRandom();
  const auto first = Draws(65535, 16);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  SeedRandom();
  EXPECT_NE(Draws(65535, 16), first);
}

}  // namespace
