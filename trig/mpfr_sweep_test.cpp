// 10,440,320 arguments against MPFR for each of Sin, Cos and ArcTan (and SinCos against Sin
// and Cos), both signs: ten million spread over every binade that matters, weighted so that
// the slow exponents of MPFR stay a small share of the time; 358,400 around the multiples of
// pi/4 in every binade up to 2^63; 81,920 around the closest approaches to multiples of pi/2 of
// every exponent. Zero disagreements. About 100 s of CPU, on every core there is.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "testing/mpfr_reference.hpp"
#include "testing/real_conversions.hpp"
#include "trig/reduction.hpp"

namespace {

struct Range {
  const char* name;
  int firstExponent;
  int lastExponent;
  long count;
};

const Range RANGES[] = {{"tiny, 2^-16445 to 2^-10", -16445, -11, 1000000},
                        {"2^-10 to pi/4", -10, -1, 2600000},
                        {"pi/4 to 8", -1, 2, 2000000},
                        {"8 to 2^17", 3, 16, 2800000},
                        {"2^17 to 2^63", 17, 62, 1100000},
                        {"2^63 to the largest", 63, 16383, 500000}};

// x of exponent e (subnormal below -16382) with a random mantissa, the sign by n.
Real Draw(int e, std::mt19937_64& generator, long n) {
  Real x;
  if (e < -16382) {
    // A subnormal: 2^-16445 is the least; its mantissa has e + 16446 bits.
    const int bits = e + 16446;
    const std::uint64_t m = (generator() >> (64 - bits)) | (std::uint64_t{1} << (bits - 1));
    x = RealFromBits(0, m);
  } else {
    x = RealFromMantissa(generator() | (std::uint64_t{1} << 63), e);
  }
  return n % 2 == 0 ? x : -x;
}

// Runs `check(n)` for n = 0..count-1 on every core; returns the disagreements.
template <typename Check>
long InParallel(long count, Check check) {
  std::atomic<long> disagreements{0};
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      long found = 0;
      for (long n = t; n < count; n += threads) found += check(n) ? 0 : 1;
      disagreements += found;
    });
  for (std::thread& w : workers) w.join();
  return disagreements;
}

bool Agrees(Real x) {
  const unsigned found = Disagreements(x);
  if (found != 0) std::printf("  disagreement %u at %s\n", found, HexText(x).c_str());
  return found == 0;
}

TEST(MpfrSweep, EveryRangeAgrees) {
  long total = 0;
  for (const Range& range : RANGES) {
    const long disagreements = InParallel(range.count, [&range](long n) {
      std::mt19937_64 generator(static_cast<std::uint64_t>(n) * 0x9E3779B97F4A7C15u + 12345);
      const int span = range.lastExponent - range.firstExponent + 1;
      const int e =
          range.firstExponent + static_cast<int>(generator() % static_cast<unsigned>(span));
      return Agrees(Draw(e, generator, n));
    });
    std::printf("  %-26s %8ld arguments, %ld disagreements\n", range.name, range.count,
                disagreements);
    EXPECT_EQ(disagreements, 0) << range.name;
    total += range.count;
  }
  EXPECT_EQ(total, 10000000);
}

// Seven arguments around the nearest extended real to k pi/4, for 800 k in every binade from
// 2^-1 to 2^62: 360,000 in all.
TEST(MpfrSweep, NeighboursOfMultiplesOfPiOver4Agree) {
  constexpr long PER_BINADE = 800;
  const long count = 64 * PER_BINADE;
  const long disagreements = InParallel(count, [](long n) {
    std::mt19937_64 generator(static_cast<std::uint64_t>(n) + 777);
    const int e = -1 + static_cast<int>(n / PER_BINADE);
    const Real target = RealFromMantissa(generator() | (std::uint64_t{1} << 63), e);
    const Real k = std::max(Real{1}, Round(target / RealFromDecimal("0.78539816339744830962")));
    const Real centre = NearestMultipleOfPi(k, 4);
    bool agrees = true;
    for (Real x : Neighbours(centre, 3, 3)) agrees = Agrees(x) && agrees;
    return agrees;
  });
  std::printf("  %ld arguments near multiples of pi/4, %ld disagreements\n", count * 7,
              disagreements);
  EXPECT_EQ(disagreements, 0);
}

// The closest approach of every exponent, with two neighbours on each side: 81,920 arguments.
TEST(MpfrSweep, ClosestApproachesOfEveryExponentAgree) {
  const std::vector<ClosestApproach> found = ClosestApproaches(0, 16383);
  double lowest = 0;
  for (const ClosestApproach& a : found) lowest = std::min(lowest, a.lowerBound);
  std::printf("  every exponent: no closer than 2^%.4f\n", lowest);
  EXPECT_GE(lowest, trig::CLOSEST_APPROACH);
  const long disagreements = InParallel(static_cast<long>(found.size()), [&found](long n) {
    bool agrees = true;
    for (Real x : Neighbours(found[static_cast<std::size_t>(n)].x, 2, 2))
      agrees = Agrees(x) && agrees;
    return agrees;
  });
  EXPECT_EQ(disagreements, 0);
}

}  // namespace
