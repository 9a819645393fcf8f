#include "random/random.hpp"

#include <chrono>
#include <cstddef>
#include <optional>
#include <type_traits>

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

// The words of std::seed_seq{low, high}, as the C++ standard defines them ([rand.util.seedseq]),
// for the 624 words that std::mt19937_64 asks for (any other length is std::seed_seq's own).
// The library reduces three indices modulo the length, which it knows only at run time, and
// reads back the word that the step before it wrote: here each pass is cut where an index wraps
// round, the steps between take fixed offsets and unroll, and the last result stays in a
// register. The words below P are still the fill when their own step reads them (no step
// before writes them), so only the words from P on are filled. The tests hold it against
// std::seed_seq.
struct TwoWordSeedSequence {
  using result_type = std::uint32_t;
  std::uint32_t words[2];

  static constexpr std::size_t N = 624;
  static constexpr std::size_t T = 11;  // for lengths from 623 to 67
  static constexpr std::size_t P = (N - T) / 2;
  static constexpr std::size_t Q = P + T;
  static constexpr std::uint32_t FILL = 0x8b8b8b8bu;

  static std::uint32_t Mix(std::uint32_t x) { return x ^ (x >> 27); }

  // Step k of the first pass on the words b: k - 1 gave `before`, the words k + P and k + Q
  // (mod N) are k + toP and k + toQ (unsigned, so that an offset of P - N wraps the index
  // round), and word k is the fill if OWN_IS_FILL. Returns the word it writes at k, which step
  // k + 1 takes as `before`.
  template <bool OWN_IS_FILL>
  [[gnu::always_inline]] static std::uint32_t First(std::uint32_t* b, std::size_t k,
                                                    std::size_t toP, std::size_t toQ,
                                                    std::uint32_t before, std::uint32_t entropy) {
    const std::uint32_t own = OWN_IS_FILL ? FILL : b[k];
    const std::uint32_t r1 = 1664525u * Mix(own ^ b[k + toP] ^ before);
    const std::uint32_t r2 = r1 + static_cast<std::uint32_t>(k) + entropy;
    b[k + toP] += r1;
    b[k + toQ] += r2;
    b[k] = r2;
    return r2;
  }

  // Step k of the second pass, the same way.
  [[gnu::always_inline]] static std::uint32_t Second(std::uint32_t* b, std::size_t k,
                                                     std::size_t toP, std::size_t toQ,
                                                     std::uint32_t before) {
    const std::uint32_t r3 = 1566083941u * Mix(b[k] + b[k + toP] + before);
    const std::uint32_t r4 = r3 - static_cast<std::uint32_t>(k);
    b[k + toP] ^= r3;
    b[k + toQ] ^= r4;
    b[k] = r4;
    return r4;
  }

  // The steps from k = `from` to `to` of the first pass (second if not FIRST), given the word
  // before `from`; returns the last one written.
  template <bool FIRST, bool OWN_IS_FILL = false>
  static std::uint32_t Steps(std::uint32_t* b, std::size_t from, std::size_t to, std::size_t toP,
                             std::size_t toQ, std::uint32_t before) {
#pragma GCC unroll 8
    for (std::size_t k = from; k < to; ++k)
      before =
          FIRST ? First<OWN_IS_FILL>(b, k, toP, toQ, before, 0) : Second(b, k, toP, toQ, before);
    return before;
  }

  template <typename Iterator>
  void generate(Iterator begin, Iterator end) const {
    if constexpr (std::is_pointer_v<Iterator>) {
      if (end - begin == static_cast<std::ptrdiff_t>(N)) {
        Generate(begin);
        return;
      }
    }
    std::seed_seq{words[0], words[1]}.generate(begin, end);
  }

  void Generate(std::uint32_t* b) const {
    for (std::size_t k = P; k < N; ++k) b[k] = FILL;
    // The first pass adds the entropy's length (2) in step 0 and its words in steps 1 and 2.
    std::uint32_t last = First<true>(b, 0, P, Q, FILL, 2);
    last = First<true>(b, 1, P, Q, last, words[0]);
    last = First<true>(b, 2, P, Q, last, words[1]);
    last = Steps<true, true>(b, 3, P, P, Q, last);
    last = Steps<true>(b, P, N - Q, P, Q, last);
    last = Steps<true>(b, N - Q, N - P, P, Q - N, last);
    last = Steps<true>(b, N - P, N, P - N, Q - N, last);
    last = Steps<false>(b, 0, N - Q, P, Q, last);
    last = Steps<false>(b, N - Q, N - P, P, Q - N, last);
    Steps<false>(b, N - P, N, P - N, Q - N, last);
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
