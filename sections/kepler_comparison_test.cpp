#include "sections/kepler_comparison.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "driver/random.hpp"
#include "orbit/constants.hpp"
#include "orbit/kepler.hpp"
#include "testing/report_capture.hpp"
#include "trig/trig.hpp"

namespace {

constexpr std::uint64_t SEED = 90125;

const char* const HEADER_1 =
    "                               simple iterations          complex iterations";
const char* const HEADER_2 =
    "  n      e         E     i                    dE     i                    dE";

TEST(KeplerComparisonSection, WritesItsHeaderAndTwentyFiveRowsFromFiftyDraws) {
  SeedRandomWith(SEED);
  bool complete = false;
  const auto lines = CaptureReport([] { KeplerComparisonSection(); }, complete);
  EXPECT_TRUE(complete);
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[0], HEADER_1);
  EXPECT_EQ(lines[1], HEADER_2);

  const unsigned nextAfterSection = RandomInt(360);
  SeedRandomWith(SEED);
  for (int k = 1; k <= 25; ++k) {
    // The eccentricity first, then the angle.
    Real e;
    if (k <= 8)
      e = RandomInt(11) * 0.001L;
    else if (k <= 16)
      e = RandomInt(11) * 0.01L;
    else
      e = RandomInt(95) * 0.01L;
    const Real Et = RandomInt(360) * DEG_TO_RAD;
    const Real M = Et - e * Sin(Et);
    const Real Es = SolveKeplerSimple(e, M);
    const Real En = SolveKeplerNewton(e, M);
    const std::string expected =
        Field(std::to_string(k), 3) + Field(e, 7, 3) + Field(RAD_TO_DEG * Et, 10, 4) +
        Field(std::to_string(SimpleIterCount), 6) + Field((Es - Et) * RAD_TO_DEG, 22, 16) +
        Field(std::to_string(NewtonIterCount), 6) + Field((En - Et) * RAD_TO_DEG, 22, 16);
    const std::string& line = lines[static_cast<std::size_t>(k) + 1];
    EXPECT_EQ(line, expected) << "row " << k;
    EXPECT_EQ(line.size(), 76u);
  }
  EXPECT_EQ(RandomInt(360), nextAfterSection);
}

struct RowCase {
  const char* name;
  KeplerCase row;
  const char* line;
};

void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

class KeplerRows : public testing::TestWithParam<RowCase> {};

TEST_P(KeplerRows, AreWrittenExactly) {
  bool complete = false;
  const auto lines = CaptureReport([] { WriteKeplerRow(7, GetParam().row); }, complete);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], GetParam().line);
  EXPECT_EQ(lines[0].size(), 76u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeplerRows,
    testing::Values(
        RowCase{"AllZero",
                {0, 0, 2, 0, 2, 0},
                "  7  0.000    0.0000     2    0.0000000000000000     2    0.0000000000000000"},
        // A result below the root by less than half the last decimal keeps its sign.
        RowCase{"TinyNegativeError",
                {10 * 0.001L, 359 * DEG_TO_RAD, 12, 3e-16L, 4, -4e-17L},
                "  7  0.010  359.0000    12    0.0000000000000003     4   -0.0000000000000000"},
        RowCase{"TopOfTheSecondBand",
                {10 * 0.01L, 90 * DEG_TO_RAD, 17, -1.25e-15L, 4, 0},
                "  7  0.100   90.0000    17   -0.0000000000000013     4    0.0000000000000000"},
        RowCase{"CapOfTheThirdBand",
                {94 * 0.01L, 1 * DEG_TO_RAD, 242, -2.85e-7L, 5, 1e-18L},
                "  7  0.940    1.0000   242   -0.0000002850000000     5    0.0000000000000000"}),
    [](const testing::TestParamInfo<RowCase>& info) { return info.param.name; });

TEST(SolveKeplerCase, ZeroEccentricityOrAngleGivesCountsOfTwoAndNoError) {
  const Real cases[][2] = {{0, 0}, {0, 123 * DEG_TO_RAD}, {0.94L, 0}, {0.005L, 0}};
  for (const auto& c : cases) {
    KeplerCase row;
    SolveKeplerCase(c[0], c[1], row);
    EXPECT_EQ(row.simpleCount, 2) << c[0] << " " << c[1];
    EXPECT_EQ(row.newtonCount, 2);
    EXPECT_EQ(row.dEs, 0);
    EXPECT_EQ(row.dEn, 0);
  }
}

TEST(DrawEccentricity, StaysOnTheGridOfItsBand) {
  SeedRandomWith(SEED);
  const struct {
    int row;
    Real step;
    int top;
  } bands[] = {{1, 0.001L, 10}, {8, 0.001L, 10}, {9, 0.01L, 10},
               {16, 0.01L, 10}, {17, 0.01L, 94}, {25, 0.01L, 94}};
  for (const auto& band : bands) {
    bool topSeen = false;
    for (int n = 0; n < 3000; ++n) {
      const Real e = DrawEccentricity(band.row);
      const Real units = std::round(e / band.step);
      EXPECT_EQ(e, units * band.step) << band.row;
      EXPECT_GE(units, 0);
      EXPECT_LE(units, band.top);
      topSeen = topSeen || units == band.top;
    }
    EXPECT_TRUE(topSeen) << band.row;
  }
}

}  // namespace
