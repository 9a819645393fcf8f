// A test program: the seminar with a known seed, its one argument (a decimal number), so that
// tests can have one report twice, on one system or on two. The seminar itself reads no
// argument.
#include <cstdio>
#include <optional>

#include "driver/seminar.hpp"

int main(int argc, char** argv) {
  const auto seed = argc == 2 ? SeedFromText(argv[1]) : std::nullopt;
  if (!seed) {
    std::fputs("usage: seeded_seminar SEED\n", stderr);
    return 2;
  }
  return RunSeminarWithSeed(*seed);
}
