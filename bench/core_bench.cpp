// ns per call of the program's core routines and of each report section.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>

#include "orbit/constants.hpp"
#include "orbit/elements_to_state.hpp"
#include "orbit/kepler.hpp"
#include "orbit/propagation.hpp"
#include "orbit/state_to_elements.hpp"
#include "random/random.hpp"
#include "real/decimal.hpp"
#include "report/report.hpp"
#include "sections/kepler_comparison.hpp"
#include "sections/propagation.hpp"
#include "sections/round_trip.hpp"
#include "testing/real_conversions.hpp"
#include "trig/trig.hpp"

namespace {

// The mean anomalies of 36 eccentric anomalies 5 to 355 degrees: the solvers' cost depends on
// where on the orbit they start, so each figure is an average over one turn.
struct AnomalyTurn {
  Real M[36];
  explicit AnomalyTurn(Real e) {
    for (int n = 0; n < 36; ++n) {
      const Real E = (5 + 10 * n) * DEG_TO_RAD;
      M[n] = E - e * Sin(E);
    }
  }
};

template <Real (*Solve)(Real, Real)>
void BM_Kepler(benchmark::State& state) {
  const Real e = static_cast<Real>(state.range(0)) / 1000;
  const AnomalyTurn turn(e);
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Solve(e, turn.M[n]));
    n = n == 35 ? 0 : n + 1;
  }
}
BENCHMARK(BM_Kepler<SolveKeplerSimple>)
    ->Name("SolveKeplerSimple/e_milli")
    ->Arg(100)
    ->Arg(700)
    ->Arg(940);
BENCHMARK(BM_Kepler<SolveKeplerNewton>)
    ->Name("SolveKeplerNewton/e_milli")
    ->Arg(100)
    ->Arg(700)
    ->Arg(940);

void BM_MeanMotion(benchmark::State& state) {
  Real a = RealFromDecimal("7015.954");
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(MeanMotion(a));
  }
}
BENCHMARK(BM_MeanMotion)->Name("MeanMotion");

// Sample orbit 4 (e = 0.1) with the mean anomaly stepping round the orbit.
struct Orbit4 {
  Vec3 shape;
  Vec3 angles{{230, 41, 0}};
  Orbit4() {
    InitSampleOrbits();
    shape = Vec3{{SampleOrbits.a[4], SampleOrbits.e[4], SampleOrbits.i[4]}};
  }
  void Step() { angles[3] = angles[3] >= 350 ? 0 : angles[3] + 10; }
};

void BM_ElementsToState(benchmark::State& state) {
  Orbit4 orbit;
  Vec3 position;
  Vec3 velocity;
  for (auto _ : state) {
    ElementsToState(orbit.shape, orbit.angles, position, velocity);
    benchmark::DoNotOptimize(position);
    orbit.Step();
  }
}
BENCHMARK(BM_ElementsToState)->Name("ElementsToState");

void BM_StateToElements(benchmark::State& state) {
  Orbit4 orbit;
  Vec3 positions[36];
  Vec3 velocities[36];
  for (int n = 0; n < 36; ++n) {
    ElementsToState(orbit.shape, orbit.angles, positions[n], velocities[n]);
    orbit.Step();
  }
  Vec3 shape;
  Vec3 angles;
  int n = 0;
  for (auto _ : state) {
    StateToElements(positions[n], velocities[n], shape, angles);
    benchmark::DoNotOptimize(angles);
    n = n == 35 ? 0 : n + 1;
  }
}
BENCHMARK(BM_StateToElements)->Name("StateToElements");

void BM_PropagateElements(benchmark::State& state) {
  Orbit4 orbit;
  Vec3 shape;
  Vec3 angles;
  Real t1 = 500 * Real{86400};
  for (auto _ : state) {
    benchmark::DoNotOptimize(t1);
    PropagateElements(0, orbit.shape, orbit.angles, t1, shape, angles);
    benchmark::DoNotOptimize(angles);
  }
}
BENCHMARK(BM_PropagateElements)->Name("PropagateElements");

void BM_FixedPointText(benchmark::State& state) {
  char text[FIXED_TEXT_CAPACITY];
  Real x = RealFromDecimal("7015.954123456789");
  for (auto _ : state) {
    benchmark::DoNotOptimize(FixedPointText(x, 16, text));
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_FixedPointText)->Name("FixedPointText");

// The 18 digits alone: a value of the report, and the two ends of the format, which take the
// big integers (no report holds such a value). The largest value and the smallest denormal
// need the largest powers of five, 5^4914 and 5^4968: the slowest of all.
void BM_RoundTo18Digits(benchmark::State& state, Real x) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(RoundTo18Digits(x));
  }
}
BENCHMARK_CAPTURE(BM_RoundTo18Digits, report, RealFromDecimal("7015.954123456789"))
    ->Name("RoundTo18Digits/report");
BENCHMARK_CAPTURE(BM_RoundTo18Digits, huge, LARGEST_REAL)->Name("RoundTo18Digits/huge");
BENCHMARK_CAPTURE(BM_RoundTo18Digits, tiny, SMALLEST_SUBNORMAL_REAL)->Name("RoundTo18Digits/tiny");

// A section written into the null device; the generator is seeded once, so the iterations
// average over different draws as runs do.
template <void (*Section)()>
void BM_Section(benchmark::State& state) {
  SeedRandomWith(12345);
  OpenReport("/dev/null");
  for (auto _ : state) Section();
  CloseReport();
}
BENCHMARK(BM_Section<RoundTripSection>)->Name("RoundTripSection");
BENCHMARK(BM_Section<KeplerComparisonSection>)->Name("KeplerComparisonSection");
BENCHMARK(BM_Section<PropagationSection>)->Name("PropagationSection");

}  // namespace
