// The run's one pseudo-random generator.
#pragma once

#include <cstdint>
#include <random>

#include "trig/wide.hpp"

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
//
// The algorithm is written out, not left to std::uniform_int_distribution, whose algorithm each
// standard library chooses for itself (libc++, the library of the WebAssembly build, draws
// otherwise): it is the one of GCC's libstdc++, so a seed gives the same report on every
// system and the same one as before. An engine of 64 bits (std::mt19937_64) is scaled by the
// 128-bit product with n, the product's low half below 2^64 mod n drawn again (D. Lemire, Fast
// Random Integer Generation in an Interval, 2019); a smaller engine is divided down, its values
// past the last whole multiple of n drawn again. The engine must span at least n values.
template <typename Engine>
unsigned RandomIntFrom(Engine& engine, std::uint16_t n) {
  constexpr std::uint64_t SPAN = std::uint64_t{Engine::max()} - std::uint64_t{Engine::min()};
  const std::uint64_t range = n;
  if constexpr (SPAN == UINT64_MAX) {
    Wide product = Wide{static_cast<std::uint64_t>(engine())} * range;
    Limb low = LowLimb(product);
    if (low < range) {
      const std::uint64_t threshold = (0 - range) % range;  // 2^64 mod n
      while (low < threshold) {
        product = Wide{static_cast<std::uint64_t>(engine())} * range;
        low = LowLimb(product);
      }
    }
    return static_cast<unsigned>(HighLimb(product));
  } else {
    auto next = [&engine] { return std::uint64_t{engine()} - std::uint64_t{Engine::min()}; };
    if (SPAN == range - 1) return static_cast<unsigned>(next());
    const std::uint64_t scaling = SPAN / range;
    const std::uint64_t past = range * scaling;
    std::uint64_t value = next();
    while (value >= past) value = next();
    return static_cast<unsigned>(value / scaling);
  }
}
