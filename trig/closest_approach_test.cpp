// The closest approaches of extended reals to multiples of pi/2 (the figures of
// trig/reduction.hpp), and the sine and cosine there and a few units in the last place around.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "testing/mpfr_reference.hpp"
#include "trig/reduction.hpp"

namespace {

double LowestBound(const std::vector<ClosestApproach>& found) {
  double lowest = 0;
  for (const ClosestApproach& a : found) lowest = std::min(lowest, a.lowerBound);
  return lowest;
}

void ExpectAgreementAround(const std::vector<ClosestApproach>& found) {
  long disagreements = 0;
  for (const ClosestApproach& a : found) {
    EXPECT_LE(a.lowerBound, a.distance + 1e-9) << a.exponent;
    for (Real x : Neighbours(a.x, 2, 2))
      if (const unsigned found = Disagreements(x) & 0xB; found != 0 && ++disagreements <= 5)
        ADD_FAILURE() << HexText(x) << " differs: " << found;
  }
  EXPECT_EQ(disagreements, 0);
}

TEST(ClosestApproach, OfTheFastPathsExponentsIsTheFigureOfTheReduction) {
  const std::vector<ClosestApproach> found = ClosestApproaches(0, 19);
  std::printf("  exponents 0 to 19: no closer than 2^%.4f\n", LowestBound(found));
  EXPECT_GE(LowestBound(found), trig::CLOSEST_APPROACH_BELOW_2_20);
  ExpectAgreementAround(found);
}

TEST(ClosestApproach, UpTo2To128AgreesAround) { ExpectAgreementAround(ClosestApproaches(20, 127)); }

}  // namespace
