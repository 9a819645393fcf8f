#include "sections/kepler_comparison.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "orbit/constants.hpp"
#include "orbit/kepler.hpp"
#include "random/random.hpp"
#include "testing/printed_reference.hpp"
#include "testing/quad_reference.hpp"
#include "testing/read_back.hpp"
#include "testing/report_capture.hpp"
#include "trig/trig.hpp"

namespace {

constexpr std::uint64_t SEED = 90125;

const char* const HEADER_1 =
    "                               simple iterations          complex iterations";
const char* const HEADER_2 =
    "  n      e         E     i                    dE     i                    dE";

// Where Newton's method ends: within two last places of E (2^-60 rad below 2 pi) of the root.
const Quad NEWTON_MARGIN = 2 * ldexpq(1, -60) * 180 / QUAD_PI;  // degrees

// Simple iteration in quad precision: `updates` updates E1 = M + e sin E from the start
// M + e sin M, each one's change in `changes`. The extended iteration stays within its own
// rounding of this, some 2^-60 / (1 - e) rad near a whole turn.
Quad QuadSimpleIteration(Quad e, Quad M, int updates, std::vector<Quad>& changes) {
  Quad E = M + e * sinq(M);
  for (int n = 0; n < updates; ++n) {
    const Quad next = M + e * sinq(E);
    changes.push_back(fabsq(next - E));
    E = next;
  }
  return E;
}

// Each row's draws in their order, the eccentricity first, and its errors and counts those of
// the two methods in quad precision on the case the row was built from: Newton's against the
// root, simple iteration's against its own updates. The seeds 17
// and 21 each draw a row that runs simple iteration to its cap.
TEST(KeplerComparisonSection, WritesItsHeaderAndTwentyFiveRowsFromFiftyDraws) {
  Agreement agreement;
  Quad worstNewton = 0;
  int capped = 0;
  for (std::uint64_t seed : {SEED, std::uint64_t{17}, std::uint64_t{21}}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SeedRandomWith(seed);
    const std::string text = CaptureReportText(KeplerComparisonSection);
    const auto back = ReadBack::OfSection(NumericSection::KEPLER, text);
    ASSERT_EQ(back->Fault(), "");
    const ReportReading& reading = back->reading;
    EXPECT_EQ(back->Lines()[0], HEADER_1);
    EXPECT_EQ(back->Lines()[1], HEADER_2);

    const unsigned nextAfterSection = RandomInt(360);
    SeedRandomWith(seed);
    for (int k = 1; k <= KEPLER_ROW_COUNT; ++k) {
      SCOPED_TRACE("row " + std::to_string(k));
      const KeplerRow& row = reading.kepler[static_cast<std::size_t>(k - 1)];
      EXPECT_EQ(row.row.units, k);
      // e in thousandths: steps of 0.001 up to 0.010, of 0.01 up to 0.10, of 0.01 up to 0.94.
      const unsigned steps = RandomInt(k <= 16 ? 11 : 95);
      const int thousandths = k <= 8 ? 1 : 10;
      EXPECT_EQ(row.e.units, std::int64_t{steps} * thousandths);
      const unsigned degrees = RandomInt(360);
      EXPECT_EQ(row.E.units, std::int64_t{degrees} * 10000);

      // The case as the row states it: M = E - e sin E for the extended e and E.
      const Real e =
          static_cast<Real>(steps) * (k <= 8 ? RealFromDecimal("0.001") : RealFromDecimal("0.01"));
      const Real Et = static_cast<Real>(degrees) * DEG_TO_RAD;
      const Real M = Et - e * Sin(Et);
      const Quad root = KeplerRoot(ToQuad(e), ToQuad(M));
      const Quad error = (root - ToQuad(Et)) * 180 / QUAD_PI;  // degrees
      ExpectPrinted(row.dEn, error, NEWTON_MARGIN, "Newton", agreement);
      worstNewton = std::max(worstNewton, fabsq(ValueOf(row.dEn) - error));

      // Simple iteration: the error that its printed count of updates leaves, and a count
      // that ends where an update first moves E by no more than the tolerance, or at the cap.
      const int count = static_cast<int>(row.simpleCount.units);
      ASSERT_GE(count, 2);  // the start and at least one update
      ASSERT_LE(count, 242);
      capped += count == 242 ? 1 : 0;
      std::vector<Quad> changes;
      const Quad simple = QuadSimpleIteration(ToQuad(e), ToQuad(M), count - 1, changes);
      const Quad simpleMargin = ldexpq(1, -60) / (1 - ToQuad(e)) * 180 / QUAD_PI;
      ExpectPrinted(row.dEs, (simple - ToQuad(Et)) * 180 / QUAD_PI, simpleMargin,
                    "simple iteration", agreement);
      const Quad tolerance = ToQuad(KEPLER_TOLERANCE);
      if (count < 242) {
        EXPECT_LE(changes.back(), tolerance * (1 + 1e-6)) << count;
      }
      if (count > 2) {
        EXPECT_GT(changes[changes.size() - 2], tolerance * (1 - 1e-6)) << count;
      }
    }
    EXPECT_EQ(RandomInt(360), nextAfterSection);
  }
  EXPECT_EQ(capped, 2);
  std::printf("  largest printed Newton error minus the reference: %.3g degrees\n",
              static_cast<double>(worstNewton));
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
                {10 * RealFromDecimal("0.001"), 359 * DEG_TO_RAD, 12, RealFromDecimal("3e-16"), 4,
                 -RealFromDecimal("4e-17")},
                "  7  0.010  359.0000    12    0.0000000000000003     4   -0.0000000000000000"},
        RowCase{
            "TopOfTheSecondBand",
            {10 * RealFromDecimal("0.01"), 90 * DEG_TO_RAD, 17, -RealFromDecimal("1.25e-15"), 4, 0},
            "  7  0.100   90.0000    17   -0.0000000000000013     4    0.0000000000000000"},
        RowCase{"CapOfTheThirdBand",
                {94 * RealFromDecimal("0.01"), 1 * DEG_TO_RAD, 242, -RealFromDecimal("2.85e-7"), 5,
                 RealFromDecimal("1e-18")},
                "  7  0.940    1.0000   242   -0.0000002850000000     5    0.0000000000000000"}),
    [](const testing::TestParamInfo<RowCase>& info) { return info.param.name; });

TEST(SolveKeplerCase, ZeroEccentricityOrAngleGivesCountsOfTwoAndNoError) {
  const Real cases[][2] = {
      {0, 0}, {0, 123 * DEG_TO_RAD}, {RealFromDecimal("0.94"), 0}, {RealFromDecimal("0.005"), 0}};
  for (const auto& c : cases) {
    KeplerCase row;
    SolveKeplerCase(c[0], c[1], row);
    EXPECT_EQ(row.simpleCount, 2) << c[0] << " " << c[1];
    EXPECT_EQ(row.newtonCount, 2);
    EXPECT_EQ(row.dEs, 0);
    EXPECT_EQ(row.dEn, 0);
  }
}

}  // namespace
