#include "random/random.hpp"

#include <chrono>
#include <cstddef>
#include <optional>

namespace {

// Made by the first seeding: a default-constructed engine would seed itself at start-up
// (2,800 instructions) only to be seeded again. Drawn from unseeded, it starts as the default.
std::optional<std::mt19937_64> Generator;

// The draws that RandomInt replays, while `next` is not null.
struct Replay {
  const std::uint16_t* next = nullptr;
  const std::uint16_t* end = nullptr;
};
Replay Replayed;

// The words of std::seed_seq{low, high}, as the C++ standard defines them, for the lengths of
// at least 623 words (std::mt19937_64 asks for 624). The library reduces three indices modulo
// the length, which it knows only at run time, in every step: three divisions. Here each pass
// is cut where an index wraps round, and the steps between just add. The tests hold it
// against std::seed_seq.
struct TwoWordSeedSequence {
  using result_type = std::uint32_t;
  std::uint32_t words[2];

  template <typename Iterator>
  void generate(Iterator begin, Iterator end) const {
    const auto n = static_cast<std::size_t>(end - begin);
    constexpr std::size_t T = 11;  // for n >= 623
    const std::size_t p = (n - T) / 2;
    const std::size_t q = p + T;
    for (Iterator word = begin; word != end; ++word) *word = 0x8b8b8b8bu;
    auto mix = [](std::uint32_t x) { return x ^ (x >> 27); };

    // Step k of each pass acts on the words k - 1, k, k + p and k + q modulo n.
    auto first = [&](std::size_t k, std::size_t before, std::size_t kp, std::size_t kq,
                     std::uint32_t entropy) {
      const std::uint32_t r1 = 1664525u * mix(begin[k] ^ begin[kp] ^ begin[before]);
      const std::uint32_t r2 = r1 + static_cast<std::uint32_t>(k) + entropy;
      begin[kp] += r1;
      begin[kq] += r2;
      begin[k] = r2;
    };
    auto second = [&](std::size_t k, std::size_t before, std::size_t kp, std::size_t kq,
                      std::uint32_t) {
      const std::uint32_t r3 = 1566083941u * mix(begin[k] + begin[kp] + begin[before]);
      const std::uint32_t r4 = r3 - static_cast<std::uint32_t>(k);
      begin[kp] ^= r3;
      begin[kq] ^= r4;
      begin[k] = r4;
    };
    // The steps from k = `from` to `to`, where k + p and k + q are k + toP and k + toQ
    // (unsigned, so that an offset of p - n or q - n wraps the index round).
    auto steps = [](auto step, std::size_t from, std::size_t to, std::size_t toP, std::size_t toQ) {
      for (std::size_t k = from; k < to; ++k) step(k, k - 1, k + toP, k + toQ, 0);
    };

    // The first pass adds the entropy's length (2) in step 0 and its words in steps 1 and 2.
    first(0, n - 1, p, q, 2);
    first(1, 0, 1 + p, 1 + q, words[0]);
    first(2, 1, 2 + p, 2 + q, words[1]);
    steps(first, 3, n - q, p, q);
    steps(first, n - q, n - p, p, q - n);
    steps(first, n - p, n, p - n, q - n);
    second(0, n - 1, p, q, 0);
    steps(second, 1, n - q, p, q);
    steps(second, n - q, n - p, p, q - n);
    steps(second, n - p, n, p - n, q - n);
  }
};

// The seed sequence spreads the 64 bits over the whole state; seeds a step apart start far
// apart.
TwoWordSeedSequence SequenceOf(std::uint64_t seed) {
  return {{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)}};
}

}  // namespace

void SeedRandom() {
  // The time of day to the nanosecond: two runs started a moment apart differ.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  SeedRandomWith(static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

void SeedRandomWith(std::uint64_t seed) {
  Replayed = Replay{};
  TwoWordSeedSequence sequence = SequenceOf(seed);
  Generator.emplace(sequence);
}

void ReplayDraws(const std::uint16_t* draws, std::size_t count) {
  Replayed = Replay{draws, draws + count};
}

void SeededDraws(std::uint64_t seed, const std::uint16_t* bounds, std::size_t count,
                 std::uint16_t* draws) {
  TwoWordSeedSequence sequence = SequenceOf(seed);
  std::mt19937_64 engine(sequence);
  for (std::size_t k = 0; k < count; ++k)
    draws[k] = static_cast<std::uint16_t>(RandomIntFrom(engine, bounds[k]));
}

unsigned RandomInt(std::uint16_t n) {
  if (Replayed.next != nullptr) [[unlikely]] {
    if (Replayed.next == Replayed.end) return 0;
    const unsigned draw = *Replayed.next++;
    return draw < n ? draw : n - 1u;
  }
  // Drawn from unseeded, the generator starts as the default one.
  if (!Generator) Generator.emplace();
  return RandomIntFrom(*Generator, n);
}
