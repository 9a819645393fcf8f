#include "orbit/constants.hpp"

#include <gtest/gtest.h>

namespace {

TEST(SampleOrbits, DoubleAndQuadrupleRadiusAreExact) {
  InitSampleOrbits();
  InitSampleOrbits();
  EXPECT_EQ(SampleOrbits.a[5], 2 * EARTH_RADIUS);
  EXPECT_EQ(SampleOrbits.a[6], 4 * EARTH_RADIUS);
}

}  // namespace
