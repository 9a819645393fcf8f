// A test program: the seminar with a known seed, its one argument (a decimal number), so that
// tests can have one report twice, on one system or on two. The seminar itself reads no
// argument.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "driver/seminar.hpp"

int main(int argc, char** argv) {
  std::uint64_t seed = 0;
  const char* end = argc == 2 ? argv[1] + std::strlen(argv[1]) : nullptr;
  // A seed out of range is refused like any other text that is no seed, not taken for 0.
  const auto parsed = argc == 2 ? std::from_chars(argv[1], end, seed) : std::from_chars_result{};
  if (argc != 2 || parsed.ec != std::errc{} || parsed.ptr != end || end == argv[1]) {
    std::fputs("usage: seeded_seminar SEED\n", stderr);
    return 2;
  }
  return RunSeminarWithSeed(seed);
}
