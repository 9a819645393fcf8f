// ns per call of the series algebra and of the whole canonical section.
#include <benchmark/benchmark.h>

#include "canonical/angle_derivative.hpp"
#include "canonical/canonical_section.hpp"
#include "canonical/momentum_derivative.hpp"
#include "canonical/partials.hpp"
#include "canonical/product.hpp"
#include "report/report.hpp"

namespace {

void BM_MultiplyTermsTwoTerms(benchmark::State& state) {
  InitBasicPartials();
  InitAnomalyPartials();
  InitSimpleTerm();
  std::uint8_t n = 0;
  Term first = ZeroTerm;
  Term second = ZeroTerm;
  for (auto _ : state) {
    MultiplyTerms(SimpleTerm, DvDL[1], n, first, second);
    benchmark::DoNotOptimize(first);
    benchmark::DoNotOptimize(second);
  }
}
BENCHMARK(BM_MultiplyTermsTwoTerms);

// One derivative of the simple term, by DiffByMomentum (L, G, H) or DiffByAngle (l, g, h).
template <void (*Differentiate)(std::uint8_t, Term, std::uint8_t&)>
void BM_Derivative(benchmark::State& state) {
  InitBasicPartials();
  InitAnomalyPartials();
  InitSimpleTerm();
  const auto index = static_cast<std::uint8_t>(state.range(0));
  std::uint8_t count = 0;
  for (auto _ : state) {
    Differentiate(index, SimpleTerm, count);
    benchmark::DoNotOptimize(count);
    benchmark::ClobberMemory();
  }
}
BENCHMARK_TEMPLATE(BM_Derivative, DiffByMomentum)->DenseRange(1, 3);
BENCHMARK_TEMPLATE(BM_Derivative, DiffByAngle)->DenseRange(1, 3);

// The 50 lines, formatting included, into the null device.
void BM_CanonicalSection(benchmark::State& state) {
  for (auto _ : state) {
    OpenReport("/dev/null");
    CanonicalSection();
    CloseReport();
  }
}
BENCHMARK(BM_CanonicalSection);

}  // namespace
