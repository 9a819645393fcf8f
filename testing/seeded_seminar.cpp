// A test program: the seminar with a known seed, its one argument (a decimal number), so that
// tests can have one report twice, on one system or on two. The seminar itself reads no
// argument.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "driver/seminar.hpp"

int main(int argc, char** argv) {
  std::uint64_t seed = 0;
  const char* end = argc == 2 ? argv[1] + std::strlen(argv[1]) : nullptr;
  if (argc != 2 || std::from_chars(argv[1], end, seed).ptr != end || end == argv[1]) {
    std::fputs("usage: seeded_seminar SEED\n", stderr);
    return 2;
  }
  return RunSeminarWithSeed(seed);
}
