#include "driver/random.hpp"

#include <chrono>

namespace {

std::mt19937_64 Generator;

}  // namespace

void SeedRandom() {
  // The time of day to the nanosecond: two runs started a moment apart differ.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  SeedRandomWith(static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

void SeedRandomWith(std::uint64_t seed) {
  // seed_seq spreads the 64 bits over the whole state; seeds a step apart start far apart.
  std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
  Generator.seed(sequence);
}

unsigned RandomInt(std::uint16_t n) { return RandomIntFrom(Generator, n); }
