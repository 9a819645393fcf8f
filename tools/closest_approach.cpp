// How close the extended reals of each exponent come to a multiple of pi/2, from the continued
// fractions of frac(2^(e-63) 2/pi) (testing/mpfr_reference.cpp): the figures behind the bits of
// the argument reduction (trig/reduction.hpp).
//
//   closest_approach [FIRST LAST]     (exponents, default 0 16383; prints the ten closest and
//                                      the closest of each range of exponents)
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "testing/mpfr_reference.hpp"
#include "testing/real_conversions.hpp"

int main(int argc, char** argv) {
  const int first = argc > 2 ? static_cast<int>(std::strtol(argv[1], nullptr, 10)) : 0;
  const int last = argc > 2 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 16383;
  std::vector<ClosestApproach> found = ClosestApproaches(first, last);
  const auto byBound = [](const ClosestApproach& a, const ClosestApproach& b) {
    return a.lowerBound < b.lowerBound;
  };
  const int ranges[][2] = {{0, 19}, {20, 62}, {63, 1023}, {1024, 16383}};
  std::printf("exponents      lower bound (log2 of |x - k pi/2|)   closest found\n");
  for (const auto& range : ranges) {
    const ClosestApproach* worst = nullptr;
    for (const ClosestApproach& a : found)
      if (a.exponent >= range[0] && a.exponent <= range[1] &&
          (worst == nullptr || a.lowerBound < worst->lowerBound))
        worst = &a;
    if (worst != nullptr)
      std::printf("%5d..%-5d   %8.2f at e = %-5d   %8.2f, x = %.20Lg\n", range[0], range[1],
                  worst->lowerBound, worst->exponent, worst->distance, ToLongDouble(worst->x));
  }
  std::sort(found.begin(), found.end(), byBound);
  std::printf("\nthe ten lowest bounds:\n");
  for (std::size_t n = 0; n < 10 && n < found.size(); ++n)
    std::printf("  e = %5d: bound %8.2f, found %8.2f at %s\n", found[n].exponent,
                found[n].lowerBound, found[n].distance, HexText(found[n].x).c_str());
  return 0;
}
