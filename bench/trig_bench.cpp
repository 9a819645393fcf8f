// The program's correctly rounded Sin, Cos, SinCos and ArcTan next to the C library's sinl,
// cosl, sincosl and atanl (linked here only), on 1024 arguments of each range: |x| < pi/4,
// x near 3, near 5e4 (the propagated anomalies) and near 1e15.
#include <benchmark/benchmark.h>
#include <math.h>

#include <random>
#include <vector>

#include "testing/real_conversions.hpp"
#include "trig/trig.hpp"

namespace {

std::vector<Real> Arguments(Real centre, Real spread) {
  std::mt19937_64 generator(4242);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::vector<Real> arguments(1024);
  for (Real& x : arguments) x = centre + spread * static_cast<Real>(unit(generator));
  return arguments;
}

struct Scale {
  Real centre;
  Real spread;
};

const Scale SCALES[] = {{0, RealFromDecimal("0.785")},
                        {3, RealFromDecimal("0.1")},
                        {50000, 100},
                        {Real{1e15}, Real{1e12}}};

template <Real (*F)(Real)>
void Single(benchmark::State& state) {
  const Scale scale = SCALES[state.range(0)];
  const std::vector<Real> arguments = Arguments(scale.centre, scale.spread);
  std::size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(F(arguments[n]));
    n = (n + 1) & 1023;
  }
}

template <void (*F)(Real, Real*, Real*)>
void Pair(benchmark::State& state) {
  const Scale scale = SCALES[state.range(0)];
  const std::vector<Real> arguments = Arguments(scale.centre, scale.spread);
  std::size_t n = 0;
  for (auto _ : state) {
    Real s;
    Real c;
    F(arguments[n], &s, &c);
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(c);
    n = (n + 1) & 1023;
  }
}

Real OurSin(Real x) { return Sin(x); }
Real OurCos(Real x) { return Cos(x); }
Real OurArcTan(Real x) { return ArcTan(x); }
void OurSinCos(Real x, Real* s, Real* c) { SinCos(x, *s, *c); }
// The library computes in long double; where Real is SoftReal, the conversions count too.
Real LibrarySin(Real x) { return RealFromLongDouble(::sinl(ToLongDouble(x))); }
Real LibraryCos(Real x) { return RealFromLongDouble(::cosl(ToLongDouble(x))); }
Real LibraryArcTan(Real x) { return RealFromLongDouble(::atanl(ToLongDouble(x))); }
void LibrarySinCos(Real x, Real* s, Real* c) {
  long double sine = 0;
  long double cosine = 0;
  ::sincosl(ToLongDouble(x), &sine, &cosine);
  *s = RealFromLongDouble(sine);
  *c = RealFromLongDouble(cosine);
}

// Arguments 0..3: |x| < pi/4, near 3, near 5e4, near 1e15.
BENCHMARK(Single<OurSin>)->Name("Sin")->DenseRange(0, 3);
BENCHMARK(Single<LibrarySin>)->Name("sinl")->DenseRange(0, 3);
BENCHMARK(Single<OurCos>)->Name("Cos")->DenseRange(0, 3);
BENCHMARK(Single<LibraryCos>)->Name("cosl")->DenseRange(0, 3);
BENCHMARK(Pair<OurSinCos>)->Name("SinCos")->DenseRange(0, 3);
BENCHMARK(Pair<LibrarySinCos>)->Name("sincosl")->DenseRange(0, 3);
BENCHMARK(Single<OurArcTan>)->Name("ArcTan")->DenseRange(0, 3);
BENCHMARK(Single<LibraryArcTan>)->Name("atanl")->DenseRange(0, 3);

}  // namespace
