// The run's one pseudo-random generator.
#pragma once

#include <cstdint>
#include <random>

// SeedRandom: seeds the generator from the clock at its finest resolution, once per run.
void SeedRandom();

// SeedRandomWith: seeds the generator with a known state (for tests).
void SeedRandomWith(std::uint64_t seed);

// RandomInt: a uniformly distributed integer 0 to n - 1, n from 1 to 65535, drawn from the
// run's generator by RandomIntFrom.
unsigned RandomInt(std::uint16_t n);

// RandomIntFrom: given a uniform random bit generator `engine` and n from 1 to 65535, returns
// an integer 0 to n - 1 with every value equally likely: the engine's values beyond the
// largest multiple of n that it holds are drawn again rather than folded onto the others.
template <typename Engine>
unsigned RandomIntFrom(Engine& engine, std::uint16_t n) {
  std::uniform_int_distribution<unsigned> uniform(0, n - 1u);
  return uniform(engine);
}
