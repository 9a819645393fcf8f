#include "sections/propagation.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "orbit/constants.hpp"
#include "random/random.hpp"
#include "sections/round_trip.hpp"
#include "testing/printed_reference.hpp"
#include "testing/read_back.hpp"
#include "testing/report_capture.hpp"

namespace {

constexpr std::uint64_t SEED = 1618;

const char* const DELTA_HEADER =
    "   day                dx  km                dy  km                dz  km";

// Each variant's draws in the order node, perigee, mean anomaly, its mean motion that of its
// semi-major axis, and its deltas within what any drawable case gives.
TEST(PropagationSection, WritesSixteenLinesPerVariantFromItsEighteenDraws) {
  SeedRandomWith(SEED);
  const auto back =
      ReadBack::OfSection(NumericSection::PROPAGATION, CaptureReportText(PropagationSection));
  ASSERT_EQ(back->Fault(), "");
  const ReportReading& reading = back->reading;

  const unsigned nextAfterSection = RandomInt(360);
  SeedRandomWith(SEED);
  InitSampleOrbits();
  const char* const days[DAY_OFFSET_COUNT] = {"0.0",  "1.0",   "10.0", "20.0",
                                              "50.0", "100.0", "500.0"};
  Agreement agreement;
  for (int k = 1; k <= SAMPLE_ORBIT_COUNT; ++k) {
    const std::string variant = "variant " + std::to_string(k);
    const PropagationVariant& printed = reading.propagation[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(printed.variant.units, k);
    ExpectDrawnSampleOrbit(printed.elements, k, variant, agreement);
    for (std::size_t j = 0; j < DAY_OFFSET_COUNT; ++j) EXPECT_EQ(printed.day[j].text, days[j]);
    ExpectPropagationDeltas(printed, variant);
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
  PositionDeltas[1] = Vec3{{-RealFromDecimal("1e-20"), RealFromDecimal("2.5e-16"), Real{-0.0}}};
  PositionDeltas[7] =
      Vec3{{RealFromDecimal("1.23456789e-10"), -RealFromDecimal("9.87654321e-11"), 0}};
  bool complete = false;
  const auto lines = CaptureReport([] { WriteDeltaTable(); }, complete);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], DELTA_HEADER);
  EXPECT_EQ(lines[1], "   0.0   -0.0000000000000000    0.0000000000000003   -0.0000000000000000");
  EXPECT_EQ(lines[2], "   1.0    0.0000000000000000    0.0000000000000000    0.0000000000000000");
  EXPECT_EQ(lines[7], " 500.0    0.0000000001234568   -0.0000000000987654    0.0000000000000000");
}

// With no time to travel, the trip is one pass to a state, to elements and back to a state,
// the same as the first section's: the same difference, to the bit.
TEST(FillPositionDeltas, DayZeroIsTheRoundTripOfTheFirstSection) {
  InitSampleOrbits();
  const Vec3 shape{{SampleOrbits.a[4], SampleOrbits.e[4], SampleOrbits.i[4]}};
  const Vec3 angles{{230, 41, 253}};
  FillPositionDeltas(shape, angles);
  Vec3 P1;
  Vec3 V1;
  Vec3 P2;
  Vec3 V2;
  RoundTripStates(shape, angles, P1, V1, P2, V2);
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(PositionDeltas[1][j], P2[j] - P1[j]) << j;
  // Longer trips keep only the rounding of the grown anomaly.
  for (std::size_t n = 2; n <= 7; ++n)
    for (int j = 1; j <= 3; ++j)
      EXPECT_LT(Abs(PositionDeltas[n][j]), RealFromDecimal("1e-9")) << n << j;
}

}  // namespace
