// ns per operation of SoftReal beside the same operation in long double (the x87), on normal
// operands: the common case that the inline fast paths take (a rounding function goes out of
// line always); chains of dependent operations, where each waits for the one before, as in the
// report's formulas, beside Boost.Multiprecision's cpp_bin_float too. The figures, with the
// command and the commit they were measured on, stand in docs/performance.md.
#include <benchmark/benchmark.h>

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>

#include "real/soft_real.hpp"

namespace {

// 256 pairs of operands of either sign and of magnitudes from 1/100 to 10^4: the same values
// in both types, as quotients of integers (both round correctly).
constexpr int PAIRS = 256;

template <typename Number>
struct Operands {
  Number a[PAIRS];
  Number b[PAIRS];
  Operands() {
    unsigned long long s = 0x9E3779B97F4A7C15;
    const auto next = [&s] {
      s ^= s << 13;
      s ^= s >> 7;
      s ^= s << 17;
      return static_cast<long long>(s % 1000000);
    };
    for (int k = 0; k < PAIRS; ++k) {
      a[k] = Number(next() - 500000) / Number(next() % 997 + 3);
      b[k] = Number(next() + 1) / Number(next() % 9973 + 7);
    }
  }
};

template <typename Number, typename Operation>
void Run(benchmark::State& state, Operation operation) {
  static const Operands<Number> operands;
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(operation(operands.a[k], operands.b[k]));
    k = (k + 1) & (PAIRS - 1);
  }
}

#define SOFT_AND_X87(name, expression)                                                \
  void Soft##name(benchmark::State& state) {                                          \
    Run<SoftReal>(state, [](SoftReal a, SoftReal b) { return expression; });          \
  }                                                                                   \
  void X87##name(benchmark::State& state) {                                           \
    Run<long double>(state, [](long double a, long double b) { return expression; }); \
  }                                                                                   \
  BENCHMARK(Soft##name)->Name("SoftReal/" #name);                                     \
  BENCHMARK(X87##name)->Name("long_double/" #name)

using std::floor;
using std::sqrt;

SOFT_AND_X87(Add, a + b);
SOFT_AND_X87(Subtract, a - b);
SOFT_AND_X87(Multiply, a* b);
SOFT_AND_X87(Divide, a / b);
SOFT_AND_X87(Less, a < b);
SOFT_AND_X87(Equal, a == b);

void SoftSqrt(benchmark::State& state) {
  Run<SoftReal>(state, [](SoftReal, SoftReal b) { return Sqrt(b); });
}
void X87Sqrt(benchmark::State& state) {
  Run<long double>(state, [](long double, long double b) { return __builtin_sqrtl(b); });
}
BENCHMARK(SoftSqrt)->Name("SoftReal/Sqrt");
BENCHMARK(X87Sqrt)->Name("long_double/Sqrt");

void SoftToDouble(benchmark::State& state) {
  Run<SoftReal>(state, [](SoftReal a, SoftReal) { return ToDouble(a); });
}
void X87ToDouble(benchmark::State& state) {
  Run<long double>(state, [](long double a, long double) { return static_cast<double>(a); });
}
BENCHMARK(SoftToDouble)->Name("SoftReal/ToDouble");
BENCHMARK(X87ToDouble)->Name("long_double/ToDouble");

void SoftFloor(benchmark::State& state) {
  Run<SoftReal>(state, [](SoftReal a, SoftReal) { return Floor(a); });
}
void X87Floor(benchmark::State& state) {
  Run<long double>(state, [](long double a, long double) { return floor(a); });
}
BENCHMARK(SoftFloor)->Name("SoftReal/Floor");
BENCHMARK(X87Floor)->Name("long_double/Floor");

// A chain of dependent operations, where latency rather than throughput counts: a step of a
// Horner polynomial, x <- x * c + d.
void SoftHorner(benchmark::State& state) {
  static const Operands<SoftReal> operands;
  SoftReal x = operands.a[0];
  int k = 0;
  for (auto _ : state) {
    x = x * operands.b[k] + operands.a[k];
    x = x / operands.b[k];
    k = (k + 1) & (PAIRS - 1);
  }
  benchmark::DoNotOptimize(x);
}
void X87Horner(benchmark::State& state) {
  static const Operands<long double> operands;
  long double x = operands.a[0];
  int k = 0;
  for (auto _ : state) {
    x = x * operands.b[k] + operands.a[k];
    x = x / operands.b[k];
    k = (k + 1) & (PAIRS - 1);
  }
  benchmark::DoNotOptimize(x);
}
BENCHMARK(SoftHorner)->Name("SoftReal/MultiplyAddDivide");
BENCHMARK(X87Horner)->Name("long_double/MultiplyAddDivide");

// Chains of dependent additions and divisions in three kinds of extended real: SoftReal, the
// x87's long double, and Boost.Multiprecision's cpp_bin_float of the same format (a 64-bit
// mantissa, the x87's exponent range, rounding to nearest even; header-only, Debian's
// libboost-dev), the software extended real of a general library. The sums take operands of
// both signs; each quotient divides the same operand twice in turn, so that the chain returns
// to its start and stays in range, x, a / x, x, ...
using CppBinFloat = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<64, boost::multiprecision::digit_base_2, void,
                                         std::int16_t, -16382, 16383>,
    boost::multiprecision::et_off>;

template <typename Number>
void DependentAdd(benchmark::State& state) {
  static const Operands<Number> operands;
  Number x = operands.b[0];
  int k = 0;
  for (auto _ : state) {
    x = x + operands.a[k];
    k = (k + 1) & (PAIRS - 1);
  }
  benchmark::DoNotOptimize(x);
}

template <typename Number>
void DependentDivide(benchmark::State& state) {
  static const Operands<Number> operands;
  Number x = operands.b[0];
  int k = 0;
  for (auto _ : state) {
    x = operands.b[k >> 1] / x;
    k = (k + 1) & (2 * PAIRS - 1);
  }
  benchmark::DoNotOptimize(x);
}

BENCHMARK(DependentAdd<SoftReal>)->Name("SoftReal/DependentAdd");
BENCHMARK(DependentAdd<long double>)->Name("long_double/DependentAdd");
BENCHMARK(DependentAdd<CppBinFloat>)->Name("cpp_bin_float/DependentAdd");
BENCHMARK(DependentDivide<SoftReal>)->Name("SoftReal/DependentDivide");
BENCHMARK(DependentDivide<long double>)->Name("long_double/DependentDivide");
BENCHMARK(DependentDivide<CppBinFloat>)->Name("cpp_bin_float/DependentDivide");

}  // namespace
