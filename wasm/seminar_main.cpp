// The seminar of the web page (web/), built for WebAssembly (WASI preview 1) as seminar.wasm:
// the page draws the seed, or takes it from its address, and gives it as the one argument (a
// decimal number, 0 to 2^64 - 1), so that a seed shared as a link gives everyone one report.
// The report is lect0101.txt in the current folder, the one that the host preopens.
#include <cstdio>
#include <optional>

#include "driver/seminar.hpp"

int main(int argc, char** argv) {
  const auto seed = argc == 2 ? SeedFromText(argv[1]) : std::nullopt;
  if (!seed) {
    std::fputs("usage: seminar SEED\n", stderr);
    return 2;
  }
  return RunSeminarWithSeed(*seed);
}
