#include "sections/propagation.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "driver/random.hpp"
#include "orbit/constants.hpp"
#include "orbit/elements_to_state.hpp"
#include "orbit/kepler.hpp"
#include "orbit/propagation.hpp"
#include "orbit/state_to_elements.hpp"
#include "testing/report_capture.hpp"

namespace {

constexpr std::uint64_t SEED = 1618;

const char* const DELTA_HEADER =
    "   day                dx  km                dy  km                dz  km";

// The position difference after the trip forward by `days` and back, step by step.
Vec3 TripDelta(const Vec3& shape, const Vec3& angles, Real days) {
  Vec3 P0;
  Vec3 V0;
  ElementsToState(shape, angles, P0, V0);
  const Real dt = days * 86400;
  Vec3 forwardShape;
  Vec3 forwardAngles;
  PropagateElements(0, shape, angles, 0 + dt, forwardShape, forwardAngles);
  Vec3 P1;
  Vec3 V1;
  ElementsToState(forwardShape, forwardAngles, P1, V1);
  Vec3 backShape;
  Vec3 backAngles;
  StateToElements(P1, V1, backShape, backAngles);
  PropagateElements(0 + dt, backShape, backAngles, (0 + dt) - dt, backShape, backAngles);
  Vec3 P2;
  Vec3 V2;
  ElementsToState(backShape, backAngles, P2, V2);
  return Vec3{{P2[1] - P0[1], P2[2] - P0[2], P2[3] - P0[3]}};
}

TEST(PropagationSection, WritesSixteenLinesPerVariantFromItsEighteenDraws) {
  SeedRandomWith(SEED);
  bool complete = false;
  const auto lines = CaptureReport([] { PropagationSection(); }, complete);
  EXPECT_TRUE(complete);
  ASSERT_EQ(lines.size(), 96u);

  const unsigned nextAfterSection = RandomInt(360);
  SeedRandomWith(SEED);
  InitSampleOrbits();
  const char* const days[7] = {"   0.0", "   1.0", "  10.0", "  20.0",
                               "  50.0", " 100.0", " 500.0"};
  for (int k = 1; k <= SAMPLE_ORBIT_COUNT; ++k) {
    const Vec3 shape{{SampleOrbits.a[k], SampleOrbits.e[k], SampleOrbits.i[k]}};
    Vec3 angles;
    for (int j = 1; j <= 3; ++j) angles[j] = RandomInt(360);

    const std::size_t first = static_cast<std::size_t>(k - 1) * 16;
    std::vector<std::string> expected = {
        " variant" + Field(std::to_string(k), 4),
        " a=" + Field(shape[1], 18, 6) + "  km",
        " e=" + Field(shape[2], 18, 6),
        " i=" + Field(shape[3], 18, 6) + "  degree",
        " O=" + Field(angles[1], 18, 6) + "  degree ascending node",
        " o=" + Field(angles[2], 18, 6) + "  degree argument of perigei",
        " M=" + Field(angles[3], 18, 6) + "  degree mean anomaly",
        " n=" + Field(MeanMotion(shape[1]), 24, 12) + "  rev./day",
        DELTA_HEADER,
    };
    for (int j = 1; j <= 7; ++j) {
      const Vec3 delta = TripDelta(shape, angles, DayOffsets[static_cast<std::size_t>(j)]);
      expected.push_back(days[j - 1] + Field(delta[1], 22, 16) + Field(delta[2], 22, 16) +
                         Field(delta[3], 22, 16));
    }
    for (std::size_t n = 0; n < 16; ++n)
      EXPECT_EQ(lines[first + n], expected[n]) << "variant " << k << ", line " << n + 1;
  }
  EXPECT_EQ(RandomInt(360), nextAfterSection);
}

TEST(PropagationSection, FixedLinesOfTheFirstVariant) {
  SeedRandomWith(2);
  bool complete = false;
  const auto lines = CaptureReport([] { PropagationSection(); }, complete);
  ASSERT_EQ(lines.size(), 96u);
  EXPECT_EQ(lines[0], " variant   1");
  EXPECT_EQ(lines[1], " a=       7015.954000  km");
  EXPECT_EQ(lines[2], " e=          0.001000");
  EXPECT_EQ(lines[3], " i=         51.200000  degree");
  EXPECT_EQ(lines[7], " n=         14.773134981638  rev./day");
  EXPECT_EQ(lines[8], DELTA_HEADER);
  EXPECT_EQ(lines[80], " variant   6");
  for (std::size_t n = 9; n < 16; ++n) EXPECT_EQ(lines[n].size(), 72u) << lines[n];
}

TEST(WriteDeltaTable, WritesTheTableAsItStands) {
  for (std::size_t j = 1; j <= 7; ++j) PositionDeltas[j] = Vec3{{0, 0, 0}};
  PositionDeltas[1] = Vec3{{-1e-20L, 2.5e-16L, -0.0L}};
  PositionDeltas[7] = Vec3{{1.23456789e-10L, -9.87654321e-11L, 0}};
  bool complete = false;
  const auto lines = CaptureReport([] { WriteDeltaTable(); }, complete);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], DELTA_HEADER);
  EXPECT_EQ(lines[1], "   0.0   -0.0000000000000000    0.0000000000000003   -0.0000000000000000");
  EXPECT_EQ(lines[2], "   1.0    0.0000000000000000    0.0000000000000000    0.0000000000000000");
  EXPECT_EQ(lines[7], " 500.0    0.0000000001234568   -0.0000000000987654    0.0000000000000000");
}

TEST(FillPositionDeltas, DayZeroIsOnePassThereAndBack) {
  InitSampleOrbits();
  const Vec3 shape{{SampleOrbits.a[4], SampleOrbits.e[4], SampleOrbits.i[4]}};
  const Vec3 angles{{230, 41, 253}};
  FillPositionDeltas(shape, angles);
  Vec3 P1;
  Vec3 V1;
  ElementsToState(shape, angles, P1, V1);
  Vec3 shapeBack;
  Vec3 anglesBack;
  StateToElements(P1, V1, shapeBack, anglesBack);
  Vec3 P2;
  Vec3 V2;
  ElementsToState(shapeBack, anglesBack, P2, V2);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(PositionDeltas[1][j], P2[j] - P1[j]) << j;
  // Longer trips keep only the rounding of the grown anomaly.
  for (std::size_t n = 2; n <= 7; ++n)
    for (int j = 1; j <= 3; ++j) EXPECT_LT(std::fabs(PositionDeltas[n][j]), 1e-9L) << n << j;
}

}  // namespace
