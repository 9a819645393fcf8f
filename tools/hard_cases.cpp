// Searches arguments whose sine, cosine or arctangent lies very close to a midpoint between two
// extended reals: random arguments of a range are screened in quad precision (libquadmath,
// some 2^-110 relative), the closest confirmed with MPFR (testing/mpfr_reference.cpp). These
// are the arguments that the fast path cannot settle (trig/hard_cases_test.cpp).
//
//   hard_cases [SAMPLES]     (per function and range, default 2^24; prints C++ table rows)
#include <quadmath.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "testing/mpfr_reference.hpp"

namespace {

struct Found {
  double distance;  // log2 of the distance from the midpoint, units in the last place
  Real x;
};

// The distance of v from the nearest midpoint, in units in the last place of its 64 bits.
double QuadDistance(__float128 v) {
  int exponent = 0;
  const __float128 m = frexpq(fabsq(v), &exponent);  // v = m 2^exponent, 0.5 <= m < 1
  const __float128 scaled = ldexpq(m, 64);
  const __float128 fraction = scaled - floorq(scaled);
  return static_cast<double>(log2q(fabsq(fraction - static_cast<__float128>(0.5))));
}

__float128 Evaluate(TrigFunction f, __float128 x) {
  switch (f) {
    case TrigFunction::SIN:
      return sinq(x);
    case TrigFunction::COS:
      return cosq(x);
    case TrigFunction::ARC_TAN:
      return atanq(x);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const long samples = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1L << 24;
  const struct {
    const char* name;
    int firstExponent;
    int lastExponent;
  } ranges[] = {{"[2^-10, 1)", -10, -1}, {"[1, 2^16)", 0, 15}, {"[2^16, 2^40)", 16, 39}};
  const TrigFunction functions[] = {TrigFunction::SIN, TrigFunction::COS, TrigFunction::ARC_TAN};
  const char* names[] = {"SIN", "COS", "ARC_TAN"};
  for (int f = 0; f < 3; ++f)
    for (const auto& range : ranges) {
      const int threads = 8;
      std::vector<std::vector<Found>> found(threads);
      std::vector<std::thread> workers;
      workers.reserve(threads);
      for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
          std::mt19937_64 generator(1000 * f + 17 * t + range.firstExponent);
          for (long n = t; n < samples; n += threads) {
            const int span = range.lastExponent - range.firstExponent + 1;
            const int e = range.firstExponent + static_cast<int>(generator() % span);
            const Real x = RealFromMantissa(generator() | (std::uint64_t{1} << 63), e);
            const double d = QuadDistance(Evaluate(functions[f], static_cast<__float128>(x)));
            if (d < -20) found[t].push_back({d, x});
          }
        });
      for (std::thread& w : workers) w.join();
      std::vector<Found> all;
      for (const auto& list : found) all.insert(all.end(), list.begin(), list.end());
      for (Found& c : all) c.distance = MidpointDistance(functions[f], c.x);
      std::sort(all.begin(), all.end(),
                [](const Found& a, const Found& b) { return a.distance < b.distance; });
      std::printf("// %s on %s, %ld samples:\n", names[f], range.name, samples);
      for (std::size_t n = 0; n < all.size() && n < 3; ++n) {
        const RealBits bits = BitsOfReal(all[n].x);
        std::printf("{TrigFunction::%s, RealFromBits(0x%04X, 0x%016llX), %.1f},\n", names[f],
                    bits.signExponent, static_cast<unsigned long long>(bits.mantissa),
                    all[n].distance);
      }
    }
  return 0;
}
