#include "sections/round_trip.hpp"

#include <gtest/gtest.h>

#include "orbit/constants.hpp"
#include "random/random.hpp"
#include "testing/printed_reference.hpp"
#include "testing/read_back.hpp"
#include "testing/report_capture.hpp"

namespace {

constexpr std::uint64_t SEED = 4711;

// The section's lines in their columns, each orbit's draws in the order node, perigee, mean
// anomaly, and its numbers those of the two-body problem of the elements printed.
TEST(RoundTripSection, WritesThirteenLinesPerOrbitFromItsEighteenDraws) {
  SeedRandomWith(SEED);
  const auto back =
      ReadBack::OfSection(NumericSection::ROUND_TRIP, CaptureReportText(RoundTripSection));
  ASSERT_EQ(back->Fault(), "");
  const ReportReading& reading = back->reading;

  // The same draws again; the next one belongs to whoever comes after the section.
  const unsigned nextAfterSection = RandomInt(360);
  SeedRandomWith(SEED);
  InitSampleOrbits();
  Agreement agreement;
  for (int k = 1; k <= SAMPLE_ORBIT_COUNT; ++k) {
    const std::string orbit = "orbit " + std::to_string(k);
    const RoundTripOrbit& printed = reading.roundTrip[static_cast<std::size_t>(k - 1)];
    ExpectDrawnSampleOrbit(printed.elements, k, orbit, agreement);
    ExpectTwoBodyState(printed, orbit, agreement);
    ExpectRoundTripDifferences(printed, orbit);
  }
  EXPECT_EQ(RandomInt(360), nextAfterSection);
}

TEST(RoundTripSection, ShapeLinesOfTheFirstOrbitAreFixed) {
  SeedRandomWith(1);
  bool complete = false;
  const auto lines = CaptureReport([] { RoundTripSection(); }, complete);
  ASSERT_EQ(lines.size(), 78u);
  EXPECT_EQ(lines[0], "a=       7015.954000  km");
  EXPECT_EQ(lines[1], "e=          0.001000");
  EXPECT_EQ(lines[2], "i=         51.200000  degree");
  EXPECT_EQ(lines[6], "n=         14.773135  rev./day");
  EXPECT_EQ(lines[65], "a=      25512.560000  km");
  EXPECT_EQ(lines[67], "i=         64.300000  degree");
  // Position and velocity lines share their columns: label 1-8, value 9-28, unit 29-33,
  // "     dif" 34-41, difference 42-63, closing unit.
  for (std::size_t n = 7; n < 13; ++n) {
    const std::string& line = lines[n];
    const bool position = n < 10;
    ASSERT_EQ(line.size(), position ? 67u : 68u) << line;
    EXPECT_EQ(line.substr(0, 8), position ? "position" : "velosity");
    EXPECT_EQ(line.substr(28, 5), position ? "  km " : "  m/s");
    EXPECT_EQ(line.substr(33, 8), "     dif");
    EXPECT_EQ(line.substr(63), position ? "  km" : "  m/s");
    EXPECT_EQ(line[18], '.');  // 9 decimals end in column 28
    EXPECT_EQ(line[46], '.');  // 16 decimals end in column 63
  }
}

struct LineCase {
  const char* name;
  void (*write)();
  std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class RoundTripLines : public testing::TestWithParam<LineCase> {};

TEST_P(RoundTripLines, AreWrittenExactly) {
  bool complete = false;
  EXPECT_EQ(CaptureReport(GetParam().write, complete), GetParam().lines);
  EXPECT_TRUE(complete);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoundTripLines,
    testing::Values(
        LineCase{"DrawsOfZero",
                 [] { WriteAngleLines(0, 0, 0); },
                 {"O=          0.000000  degree ascending node",
                  "o=          0.000000  degree argument of perigei",
                  "M=          0.000000  degree mean anomaly"}},
        LineCase{"ExactlyZeroDifference",
                 [] { WritePositionLine(-Real{1234.5}, -Real{1234.5}); },
                 {"position     -1234.500000000  km      dif    0.0000000000000000  km"}},
        // Second minus first, kept negative though it rounds to zero.
        LineCase{"NegativeDifferenceRoundingToZero",
                 [] {
                   WritePositionLine(RealFromDecimal("0.001"),
                                     RealFromDecimal("0.001") - RealFromDecimal("1e-20"));
                 },
                 {"position         0.001000000  km      dif   -0.0000000000000000  km"}},
        // The difference is formed in km/s and then scaled: 1e-19 km/s is 1e-16 m/s.
        LineCase{"VelocityDifferenceInMetres",
                 [] { WriteVelocityLine(Real{7.25}, Real{7.25} + Real{0x1p-60}); },
                 {"velosity      7250.000000000  m/s     dif    0.0000000000000009  m/s"}},
        LineCase{
            "ShapeOfAnUnlistedOrbit",
            [] { WriteShapeLines(42164, Real{0.5}, 0); },
            {"a=      42164.000000  km", "e=          0.500000", "i=          0.000000  degree"}}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

}  // namespace
