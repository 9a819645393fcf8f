/*
 * Checks the propagation of Kepler elements in time: only the mean anomaly may move, by the rate
 * of the semi-major axis times the time step. The fixture takes its shape from a sample orbit, and
 * each test propagates it over a chosen step, comparing the result with the input, a
 * quad-precision value or another propagation. Anomalies are expected unreduced, so they grow far
 * beyond 360 degrees.
 */
#include "orbit/propagation.hpp"

#include <gtest/gtest.h>

#include <iterator>

#include "orbit/constants.hpp"
#include "orbit/kepler.hpp"
#include "testing/quad_reference.hpp"

namespace {

TEST(PropagationConstants, DegreesPerSecondFactorIsTheNearestTo1Over240) {
  // Exact equality holds because the division rounds to nearest, so the stored pattern must match
  // to its last bit.
  EXPECT_EQ(DEG_PER_S_FACTOR, Real{1} / 240);
}

class PropagateElementsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Must come first, since the shape is read from the table it sets up.
    InitSampleOrbits();
    shape = Vec3{{SampleOrbits.a[1], SampleOrbits.e[1], SampleOrbits.i[1]}};
  }
  Vec3 shape;
  Vec3 angles{{230, 41, 253}};
};

TEST_F(PropagateElementsTest, NoTimeLeavesEverythingUnchanged) {
  Vec3 shapeOut;
  Vec3 anglesOut;
  PropagateElements(86400, shape, angles, 86400, shapeOut, anglesOut);
  EXPECT_EQ(shapeOut, shape);
  EXPECT_EQ(anglesOut, angles);
}

TEST_F(PropagateElementsTest, OneDayOfTheLowestOrbitAddsAbout5318Degrees) {
  Vec3 shapeOut;
  Vec3 anglesOut;
  PropagateElements(0, shape, angles, 86400, shapeOut, anglesOut);
  EXPECT_EQ(shapeOut, shape);
  EXPECT_EQ(anglesOut[1], angles[1]);
  EXPECT_EQ(anglesOut[2], angles[2]);
  // n (rev/day) times 360 degrees, in quad precision.
  const Quad expected = RevolutionsPerDay(ToQuad(shape[1]), ToQuad(MU)) * 360 + 253;
  // The anomaly is about 5318.3 + 253 = 5571 degrees, where one last place is 2^-51.
  EXPECT_LE(fabsq(ToQuad(anglesOut[3]) - expected), 4 * LastPlace(expected));
  EXPECT_NEAR(ToDouble(anglesOut[3] - angles[3]), 5318.3, 0.05);
}

TEST_F(PropagateElementsTest, ForwardAndBackReturnsTheAnomalyUpToRounding) {
  Vec3 shapeOut;
  Vec3 anglesOut;
  const Real dt = 500 * Real{86400};
  PropagateElements(0, shape, angles, dt, shapeOut, anglesOut);
  EXPECT_GT(anglesOut[3], 2600000);  // not reduced
  PropagateElements(dt, shapeOut, anglesOut, 0, shapeOut, anglesOut);
  // Near 2.66 million degrees a last place is 2^-42, about 2e-13, so the low bits of 253 are lost
  // on the way out.
  EXPECT_NEAR(ToDouble(anglesOut[3]), 253, 1e-9);
}

TEST_F(PropagateElementsTest, OutputsMayBeTheInputs) {
  Vec3 shapeOut;
  Vec3 anglesOut;
  PropagateElements(0, shape, angles, -3600, shapeOut, anglesOut);
  Vec3 shapeInPlace = shape;
  Vec3 anglesInPlace = angles;
  PropagateElements(0, shapeInPlace, anglesInPlace, -3600, shapeInPlace, anglesInPlace);
  EXPECT_EQ(shapeInPlace, shapeOut);
  EXPECT_EQ(anglesInPlace, anglesOut);
  EXPECT_LT(anglesOut[3], angles[3]);  // backward in time
}

// The rate that a propagation remembers (the last axes' degrees per second, in the software
// kind) changes no bit: each propagation gives the mean anomaly of its axis's first one
// whatever axes came before, repeated, alternating, or one unit in the last place apart.
TEST_F(PropagateElementsTest, GivesTheSameAnomalyInAnyOrderOfAxes) {
  const Real axes[] = {shape[1], NextReal(shape[1], 1), NextReal(shape[1], -1), SampleOrbits.a[6]};
  constexpr std::size_t count = std::size(axes);
  const auto anomalyOf = [this](Real a) {
    Vec3 shapeOut;
    Vec3 anglesOut;
    PropagateElements(0, Vec3{{a, shape[2], shape[3]}}, angles, 86400, shapeOut, anglesOut);
    return BitsOfReal(anglesOut[3]);
  };
  RealBits first[count];
  for (std::size_t k = 0; k < count; ++k) first[k] = anomalyOf(axes[k]);
  // With two rates remembered, this order meets both hits and evictions: in 0, 1, 1, 2, 0 the 2
  // displaces 0, which is then computed afresh.
  const std::size_t order[] = {0, 0, 1, 0, 1, 1, 2, 0, 2, 3, 0, 3, 3, 1, 2, 1};
  for (std::size_t k : order) {
    const RealBits M = anomalyOf(axes[k]);
    EXPECT_EQ(M.mantissa, first[k].mantissa) << "axis " << k;
    EXPECT_EQ(M.signExponent, first[k].signExponent) << "axis " << k;
  }
}

}  // namespace
