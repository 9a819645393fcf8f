// The run's one pseudo-random generator.
#pragma once

#include <cstdint>

// SeedRandom: seeds the generator from the clock at its finest resolution, once per run.
void SeedRandom();

// SeedRandomWith: seeds the generator with a known state (for tests).
void SeedRandomWith(std::uint64_t seed);

// RandomInt: a uniformly distributed integer 0 to n - 1, n from 1 to 65535.
unsigned RandomInt(std::uint16_t n);
