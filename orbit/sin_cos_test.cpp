#include "orbit/sin_cos.hpp"

#include <gtest/gtest.h>
#include <math.h>

#include <random>

#include "driver/extended.hpp"

namespace {

// Called through pointers the compiler cannot see through, so that it cannot merge the two
// calls into one sincosl of its own and make the comparison trivial.
long double (*volatile SeparateSin)(long double) = ::sinl;
long double (*volatile SeparateCos)(long double) = ::cosl;

// The report's digits must not change when sin and cos are taken together, so the pair has
// to be bit for bit what the two separate calls give, on every argument scale the program
// meets: small angles, the radians of 0..360 degrees, and propagated anomalies near 5e4 rad.
TEST(SinCos, IsBitForBitSinAndCos) {
  std::mt19937_64 generator(20240601);
  const Real scales[] = {1e-12L, 1e-3L, 1, 3.2L, 7, 12.6L, 100, 5e4L, 1e6L};
  int checked = 0;
  for (Real scale : scales) {
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int n = 0; n < 2000; ++n) {
      const Real x = scale * unit(generator) + scale * 1e-10L * unit(generator);
      Real s;
      Real c;
      SinCos(x, s, c);
      const Real separateSin = SeparateSin(x);
      const Real separateCos = SeparateCos(x);
      ASSERT_EQ(BitsOfReal(s).mantissa, BitsOfReal(separateSin).mantissa) << x;
      ASSERT_EQ(BitsOfReal(s).signExponent, BitsOfReal(separateSin).signExponent) << x;
      ASSERT_EQ(BitsOfReal(c).mantissa, BitsOfReal(separateCos).mantissa) << x;
      ASSERT_EQ(BitsOfReal(c).signExponent, BitsOfReal(separateCos).signExponent) << x;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 18000);
}

}  // namespace
