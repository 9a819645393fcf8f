// ns per call of the program's core routines.
#include <benchmark/benchmark.h>

#include "driver/report.hpp"

namespace {

void BM_FixedPointText(benchmark::State& state) {
  char text[FIXED_TEXT_CAPACITY];
  Real x = 7015.954123456789L;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FixedPointText(x, 16, text));
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_FixedPointText);

}  // namespace
