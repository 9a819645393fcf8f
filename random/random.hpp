// The run's one pseudo-random generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>

// SeedRandom: seeds the generator from the clock at its finest resolution, once per run.
void SeedRandom();

// SeedRandomWith: seeds the generator with a known state (for tests).
void SeedRandomWith(std::uint64_t seed);

// RandomInt: a uniformly distributed integer 0 to n - 1, n from 1 to 65535, drawn from the
// run's generator by RandomIntFrom; while draws are replayed, the next of them.
unsigned RandomInt(std::uint16_t n);

// ReplayDraws: from now on RandomInt gives the `count` draws at `draws` in turn instead of the
// generator's (the caller keeps them until the run ends): each below its n as it stands, n - 1
// for a larger one, and 0 once they are used up. SeedRandom and SeedRandomWith end the replay.
// The check of a report runs the seminar on the draws that the report prints.
void ReplayDraws(const std::uint16_t* draws, std::size_t count);

// SeededDraws: the draws that RandomInt gives after SeedRandomWith(seed) when the run asks for
// the bounds `bounds` (each n in turn), written to `draws`; the run's generator is untouched.
void SeededDraws(std::uint64_t seed, const std::uint16_t* bounds, std::size_t count,
                 std::uint16_t* draws);

// DrawBelow: given an engine whose every call returns a uniformly distributed Word (all its
// values, 0 to 2^W - 1) and 1 <= n, returns an integer 0 to n - 1 with every value equally
// likely, by multiplication and rejection (D. Lemire, "Fast random integer generation in an
// interval", 2019). The product of a word w and n, on the twice as wide Wide, is w n; its high
// word, floor(w n / 2^W), is the result, and its low word tells where w lies within the words
// that give that result. Each result has floor(2^W / n) or one more such words; the
// 2^W mod n words whose low word lies below 2^W mod n are drawn again, so every result keeps
// exactly floor(2^W / n). As 2^W mod n < n, the remainder (a division) is computed only for a
// low word below n, once in about 2^W / n draws. The same seed so gives the same draws from
// every standard library, which leaves the algorithm of std::uniform_int_distribution to each.
template <typename Word, typename Wide, typename Engine>
Word DrawBelow(Engine& engine, Word n) {
  Wide product = static_cast<Wide>(static_cast<Word>(engine())) * n;
  auto low = static_cast<Word>(product);
  if (low < n) {
    const auto threshold = static_cast<Word>(static_cast<Word>(Word{0} - n) % n);  // 2^W mod n
    while (low < threshold) {
      product = static_cast<Wide>(static_cast<Word>(engine())) * n;
      low = static_cast<Word>(product);
    }
  }
  return static_cast<Word>(product >> std::numeric_limits<Word>::digits);
}

// RandomIntFrom: given the run's engine and n from 1 to 65535, an integer 0 to n - 1 with every
// value equally likely, by DrawBelow on its 64-bit words.
inline unsigned RandomIntFrom(std::mt19937_64& engine, std::uint16_t n) {
  __extension__ typedef unsigned __int128 UInt128;
  return static_cast<unsigned>(DrawBelow<std::uint64_t, UInt128>(engine, n));
}
