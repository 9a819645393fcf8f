// Searches arguments whose sine, cosine or arctangent lies very close to a midpoint between two
// extended reals: random arguments of a range go through the program's own fast path, and
// those whose rounding it cannot settle (about one in 2^11) are measured with MPFR
// (testing/mpfr_reference.cpp); the closest three of each range are printed. They reach the
// accurate path (trig/hard_cases_test.cpp).
//
//   hard_cases [SAMPLES]     (per function and range, default 2^31; prints C++ table rows)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "testing/mpfr_reference.hpp"
#include "trig/fast_path.hpp"

namespace {

struct Found {
  double distance;  // log2 of the distance from the midpoint, units in the last place
  Real x;
};

bool FastPathSettles(TrigFunction f, Real x) {
  if (f == TrigFunction::ARC_TAN) return trig::Settled(trig::FastArcTan(x));
  return trig::Settled(trig::FastSinOrCos(x, f == TrigFunction::COS ? 1 : 0));
}

}  // namespace

int main(int argc, char** argv) {
  const long samples = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1L << 31;
  const struct {
    const char* name;
    int firstExponent;
    int lastExponent;
  } ranges[] = {{"[2^-10, 1)", -10, -1}, {"[1, 2^16)", 0, 15}, {"[2^16, 2^40)", 16, 39}};
  const TrigFunction functions[] = {TrigFunction::SIN, TrigFunction::COS, TrigFunction::ARC_TAN};
  const char* names[] = {"SIN", "COS", "ARC_TAN"};
  const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2));
  for (int f = 0; f < 3; ++f)
    for (const auto& range : ranges) {
      std::vector<std::vector<Found>> found(static_cast<std::size_t>(threads));
      std::vector<std::thread> workers;
      workers.reserve(static_cast<std::size_t>(threads));
      for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
          std::mt19937_64 generator(1000 * f + 17 * t + range.firstExponent);
          const int span = range.lastExponent - range.firstExponent + 1;
          for (long n = t; n < samples; n += threads) {
            const int e = range.firstExponent + static_cast<int>(generator() % span);
            const Real x = RealFromMantissa(generator() | (std::uint64_t{1} << 63), e);
            if (!FastPathSettles(functions[f], x))
              found[static_cast<std::size_t>(t)].push_back({0, x});
          }
        });
      for (std::thread& w : workers) w.join();
      std::vector<Found> all;
      for (const auto& list : found) all.insert(all.end(), list.begin(), list.end());
      workers.clear();
      for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
          for (std::size_t n = static_cast<std::size_t>(t); n < all.size();
               n += static_cast<std::size_t>(threads))
            all[n].distance = MidpointDistance(functions[f], all[n].x);
        });
      for (std::thread& w : workers) w.join();
      std::sort(all.begin(), all.end(),
                [](const Found& a, const Found& b) { return a.distance < b.distance; });
      std::printf("// %s on %s, %ld samples, %zu unsettled:\n", names[f], range.name, samples,
                  all.size());
      for (std::size_t n = 0; n < all.size() && n < 3; ++n) {
        const RealBits bits = BitsOfReal(all[n].x);
        std::printf("{TrigFunction::%s, RealFromBits(0x%04X, 0x%016llX), %.1f},\n", names[f],
                    bits.signExponent, static_cast<unsigned long long>(bits.mantissa),
                    all[n].distance);
      }
    }
  return 0;
}
