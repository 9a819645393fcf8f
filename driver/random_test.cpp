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

TEST(RandomInt, IsUniform) {
  SeedRandomWith(2);
  constexpr int SIDES = 6, COUNT = 600000;
  std::array<int, SIDES> seen{};
  for (unsigned value : Draws(SIDES, COUNT)) ++seen[value];
  double chiSquare = 0;
  for (int count : seen) {
    const double expected = double{COUNT} / SIDES;
    chiSquare += (count - expected) * (count - expected) / expected;
  }
  EXPECT_LT(chiSquare, 20.5);  // 5 degrees of freedom, p = 0.001
}

// Reducing a 16-bit draw modulo 40000 would make 0..25535 twice as likely as the rest
// (fraction 0.779 instead of 0.638).
TEST(RandomInt, HasNoModuloBias) {
  SeedRandomWith(3);
  constexpr int COUNT = 400000;
  const auto draws = Draws(40000, COUNT);
  const double low = static_cast<double>(std::count_if(draws.begin(), draws.end(),
                                                       [](unsigned v) { return v < 25536; })) /
                     COUNT;
  EXPECT_NEAR(low, 25536.0 / 40000, 0.004);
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
