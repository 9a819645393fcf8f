// The explorables against the report: a case chosen by the texts that a row of the second
// section prints gives that row, an orbit chosen by the texts of the first section's elements
// gives its thirteen lines; the steps and anomalies against quad precision; the choices' and
// domains' messages.
#include "sections/explorables.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "orbit/constants.hpp"
#include "orbit/elements_to_state.hpp"
#include "random/random.hpp"
#include "sections/kepler_comparison.hpp"
#include "sections/round_trip.hpp"
#include "testing/quad_reference.hpp"
#include "testing/read_back.hpp"
#include "testing/report_capture.hpp"

namespace {

bool SameBits(Real x, Real y) {
  return BitsOfReal(x).mantissa == BitsOfReal(y).mantissa &&
         BitsOfReal(x).signExponent == BitsOfReal(y).signExponent;
}

// The seeds of the whole program's same-report table.
const std::uint64_t SEEDS[] = {0,  1,  2,   3,    5,     7,          11,
                               42, 99, 123, 1000, 65535, 4294967296, 18446744073709551615u};

// ---- Kepler's equation --------------------------------------------------------------------

TEST(ChooseKeplerCase, ReadsTheAddressAsTheReportBuildsItsRows) {
  const Real FINE = ECCENTRICITY_BANDS[0].step;
  const Real COARSE = ECCENTRICITY_BANDS[1].step;
  const struct {
    const char* e;
    const char* E;
    const char* row;
    const char* message;  // "" for a case
    int multiple;
    Real step;
    int degrees;
  } cases[] = {
      {"0.900", "249", "", "", 90, COARSE, 249},
      {"0.005", "0", "", "", 5, FINE, 0},
      // Up to 0.010 a multiple of 0.001, whose 10 times 0.001 is not the 0.01 of the other
      // bands; a row of those takes its own step.
      {"0.010", "359", "", "", 10, FINE, 359},
      {"0.010", "12", "9", "", 1, COARSE, 12},
      {"0.010", "12", "8", "", 10, FINE, 12},
      {"0", "5", "", "", 0, FINE, 5},
      {"0.1", "249.0000", "", "", 10, COARSE, 249},
      {"0.940", "1", "25", "", 94, COARSE, 1},
      {"0.99", "90", "", "", 99, COARSE, 90},
      {"9e-1", "+7", "", "", 90, COARSE, 7},
      {"0.015", "1", "", "above 0.010, e goes in steps of 0.01", 0, 0, 0},
      {"0.0015", "1", "", "up to 0.010, e goes in steps of 0.001", 0, 0, 0},
      {"1", "1", "", "e must lie between 0 and 0.99", 0, 0, 0},
      {"-0.01", "1", "", "e must lie between 0 and 0.99", 0, 0, 0},
      {"0.95", "1", "20", "rows 17 to 25 take e from 0 to 0.94 in steps of 0.01", 0, 0, 0},
      {"0.011", "1", "3", "rows 1 to 8 take e from 0 to 0.010 in steps of 0.001", 0, 0, 0},
      {"0.11", "1", "16", "rows 9 to 16 take e from 0 to 0.10 in steps of 0.01", 0, 0, 0},
      {"0.9x", "1", "", "e must be a decimal number, such as 0.900", 0, 0, 0},
      {"0.9", "360", "", "E must be a whole number of degrees from 0 to 359", 0, 0, 0},
      {"0.9", "-1", "", "E must be a whole number of degrees from 0 to 359", 0, 0, 0},
      {"0.9", "1.5", "", "E must be a whole number of degrees from 0 to 359", 0, 0, 0},
      {"0.9", "1", "0", "the row must be a whole number from 1 to 25", 0, 0, 0},
      {"0.9", "1", "26", "the row must be a whole number from 1 to 25", 0, 0, 0},
      {"0.9", "1", "x", "the row must be a whole number from 1 to 25", 0, 0, 0},
      {"0.90000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000001",
       "1", "", "the program reads decimals of up to 100 significant digits", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("e=") + c.e + " E=" + c.E + " row=" + c.row);
    KeplerChoice choice{};
    EXPECT_EQ(ChooseKeplerCase(c.e, c.E, c.row, choice), c.message);
    if (*c.message != '\0') continue;
    EXPECT_EQ(choice.multiple, c.multiple);
    EXPECT_TRUE(SameBits(choice.step, c.step));
    EXPECT_EQ(choice.stepDecimals, SameBits(c.step, FINE) ? 3 : 2);
    EXPECT_EQ(choice.degrees, c.degrees);
  }
}

// Each row of the section, for the seeds of the same-report table, chosen by the texts that it
// prints (e, E, the row number): the same line.
TEST(ExploreKeplerCase, GivesTheReportsRowForTheTextsItPrints) {
  int rows = 0;
  for (const std::uint64_t seed : SEEDS) {
    SeedRandomWith(seed);
    const std::string text = CaptureReportText(KeplerComparisonSection);
    const auto back = ReadBack::OfSection(NumericSection::KEPLER, text);
    ASSERT_EQ(back->Fault(), "");
    const ReportReading& reading = back->reading;
    const std::vector<std::string> lines = back->Lines();
    for (int k = 1; k <= KEPLER_ROW_COUNT; ++k) {
      const KeplerRow& row = reading.kepler[static_cast<std::size_t>(k - 1)];
      KeplerChoice choice{};
      ASSERT_EQ(ChooseKeplerCase(row.e.text, row.E.text, row.row.text, choice), "");
      KeplerCaseSteps steps;
      ExploreKeplerCase(choice, steps);
      EXPECT_EQ(KeplerRowLine(k, steps.row), lines[static_cast<std::size_t>(k + 1)])
          << "seed " << seed << ", row " << k;
      ++rows;
    }
  }
  EXPECT_EQ(rows, 14 * 25);
}

// Every step of both solves, for cases of every band and beyond: the last step is the row's
// result, its count the trace's; error and residual are those of the iterate in quad
// precision, within the rounding of their last operations.
TEST(StepOf, GivesEachIterateWithItsErrorAndResidual) {
  int capped = 0;
  for (const char* e : {"0", "0.007", "0.05", "0.5", "0.9", "0.94", "0.99"}) {
    for (int degrees = 0; degrees < 360; degrees += 13) {
      KeplerChoice choice{};
      ASSERT_EQ(ChooseKeplerCase(e, std::to_string(degrees), "", choice), "");
      KeplerCaseSteps steps;
      ExploreKeplerCase(choice, steps);
      const Quad qe = ToQuad(steps.row.e);
      const Quad qM = ToQuad(steps.M);
      const Quad root = ToQuad(steps.row.Et);
      for (const KeplerTrace* trace : {&steps.simple, &steps.newton}) {
        const bool simple = trace == &steps.simple;
        SCOPED_TRACE(std::string(simple ? "simple" : "Newton") + ", e = " + e +
                     ", E = " + std::to_string(degrees));
        ASSERT_EQ(trace->count, simple ? steps.row.simpleCount : steps.row.newtonCount);
        const KeplerStep last = StepOf(steps, *trace, trace->count);
        EXPECT_TRUE(SameBits(last.error, simple ? steps.row.dEs : steps.row.dEn));
        EXPECT_EQ(Converged(steps, *trace),
                  trace->count < KEPLER_MAX_COUNT || last.change <= KEPLER_TOLERANCE);
        EXPECT_TRUE(SameBits(StepOf(steps, *trace, 1).change, 0));
        for (int k = 1; k <= trace->count; ++k) {
          const KeplerStep step = StepOf(steps, *trace, k);
          const Quad E = ToQuad(trace->E[static_cast<std::size_t>(k)]);
          const Quad error = (E - root) * 180 / QUAD_PI;
          const Quad residual = qM - (E - qe * sinq(E));
          // Each a difference of near values times a constant, or of a sine's rounding.
          ASSERT_LE(fabsq(ToQuad(step.error) - error), 4 * LastPlace(error) + 1e-17L) << k;
          ASSERT_LE(fabsq(ToQuad(step.residual) - residual),
                    4 * LastPlace(fabsq(qM) + fabsq(E) + 1e-30L))
              << k;
          ASSERT_LE(fabsq(ToQuad(step.degrees) - E * 180 / QUAD_PI), 2 * LastPlace(E * 57.3L)) << k;
          if (k > 1) {
            ASSERT_TRUE(SameBits(step.change, Abs(trace->E[static_cast<std::size_t>(k)] -
                                                  trace->E[static_cast<std::size_t>(k - 1)])));
          }
        }
      }
      if (steps.row.simpleCount == KEPLER_MAX_COUNT && !Converged(steps, steps.simple)) {
        ++capped;
        // Simple iteration reaches its cap only where it contracts slowly.
        EXPECT_GT(ToDouble(Contraction(steps)), 0.85) << e << " " << degrees;
        EXPECT_LE(fabsq(ToQuad(Contraction(steps)) - fabsq(qe * cosq(root))), 1e-18L);
      }
    }
  }
  EXPECT_GT(capped, 10);
}

// ---- One orbit ----------------------------------------------------------------------------

// The texts of orbit k of the sample table and the angles given.
std::array<std::string_view, ORBIT_TEXT_COUNT> SampleTexts(int k, std::string_view Omega,
                                                           std::string_view omega,
                                                           std::string_view M,
                                                           std::array<std::string, 3>& angles) {
  static const char* const SHAPES[][3] = {
      {"7015.954", "0.001", "51.2"}, {"9567.21", "0.005", "98.1"}, {"10205.024", "0.02", "47.7"},
      {"11480.652", "0.1", "73.4"},  {"12756.28", "0.2", "109"},   {"25512.56", "0.7", "64.3"}};
  angles = {std::string(Omega), std::string(omega), std::string(M)};
  const auto& shape = SHAPES[k - 1];
  return {shape[0], shape[1], shape[2], angles[0], angles[1], angles[2]};
}

TEST(ChooseOrbit, ReadsTheSampleOrbitsAsTheirTableAndRefusesWhatLiesOutsideTheDomain) {
  InitSampleOrbits();
  for (int k = 1; k <= SAMPLE_ORBIT_COUNT; ++k) {
    std::array<std::string, 3> angles;
    OrbitChoice choice;
    ASSERT_EQ(ChooseOrbit(SampleTexts(k, "230", "0", "-107.5", angles), choice), "");
    EXPECT_TRUE(SameBits(choice.shape[1], SampleOrbits.a[k])) << k;
    EXPECT_TRUE(SameBits(choice.shape[2], SampleOrbits.e[k])) << k;
    EXPECT_TRUE(SameBits(choice.shape[3], SampleOrbits.i[k])) << k;
    EXPECT_TRUE(SameBits(choice.angles[3], Real{-107.5})) << k;
  }
  const struct {
    std::array<const char*, ORBIT_TEXT_COUNT> texts;
    const char* message;
  } cases[] = {
      {{"1", "0", "0", "-360", "360", "0"}, ""},
      {{"100000000", "0.9428090415820633658", "180", "0", "0", "360"}, ""},
      {{"0", "0.1", "50", "0", "0", "0"}, "a must lie between 1 and 100000000 km"},
      {{"-7000", "0.1", "50", "0", "0", "0"}, "a must lie between 1 and 100000000 km"},
      {{"1.000000001e8", "0.1", "50", "0", "0", "0"}, "a must lie between 1 and 100000000 km"},
      {{"1e99999", "0.1", "50", "0", "0", "0"}, "a must lie between 1 and 100000000 km"},
      {{"7000 km", "0.1", "50", "0", "0", "0"}, "a must be a decimal number of km"},
      {{"7000", "-0.1", "50", "0", "0", "0"}, "e must be at least 0"},
      {{"7000", "1", "50", "0", "0", "0"},
       "e must be below 1: from 1 on the orbit is a parabola or a hyperbola, no ellipse"},
      {{"7000", "0.942809041582063366", "50", "0", "0", "0"},
       "e must be at most 0.9428090 (2 sqrt(2)/3): above it the conversions find the true "
       "anomaly v as arctan(tan(v - E)) + E, which turns v by 180 degrees where v - E reaches "
       "90 degrees, on either side of the perigee"},
      {{"7000", "0.1", "-1", "0", "0", "0"}, "i must lie between 0 and 180 degrees"},
      {{"7000", "0.1", "180.5", "0", "0", "0"}, "i must lie between 0 and 180 degrees"},
      {{"7000", "0.1", "50", "361", "0", "0"}, "Omega must lie between -360 and 360 degrees"},
      {{"7000", "0.1", "50", "0", "-400", "0"}, "omega must lie between -360 and 360 degrees"},
      {{"7000", "0.1", "50", "0", "0", "1e3"}, "M must lie between -360 and 360 degrees"},
      {{"7000", "0.1", "50", "0", "0", ""}, "M must be a decimal number of degrees"},
      {{"7000.00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "00000000000001",
        "0.1", "50", "0", "0", "0"},
       "the program reads decimals of up to 100 significant digits"},
  };
  for (const auto& c : cases) {
    OrbitChoice choice;
    std::array<std::string_view, ORBIT_TEXT_COUNT> texts;
    for (std::size_t j = 0; j < ORBIT_TEXT_COUNT; ++j) texts[j] = c.texts[j];
    EXPECT_EQ(ChooseOrbit(texts, choice), c.message) << c.texts[0] << " " << c.texts[1];
  }
}

// Each orbit of the first section, for the seeds of the same-report table, chosen by the
// sample table's decimals and the angles its lines print: its thirteen lines.
TEST(ExploreOrbit, GivesTheReportsLinesForItsSampleOrbitsAndDraws) {
  int orbits = 0;
  for (const std::uint64_t seed : SEEDS) {
    SeedRandomWith(seed);
    const std::string text = CaptureReportText(RoundTripSection);
    const auto back = ReadBack::OfSection(NumericSection::ROUND_TRIP, text);
    ASSERT_EQ(back->Fault(), "");
    const ReportReading& reading = back->reading;
    const std::vector<std::string> lines = back->Lines();
    for (int k = 1; k <= SAMPLE_ORBIT_COUNT; ++k) {
      const ElementLines& printed = reading.roundTrip[static_cast<std::size_t>(k - 1)].elements;
      std::array<std::string, 3> angles;
      OrbitChoice choice;
      ASSERT_EQ(ChooseOrbit(SampleTexts(k, printed.node.text, printed.perigee.text,
                                        printed.anomaly.text, angles),
                            choice),
                "");
      OrbitRoundTrip trip;
      ExploreOrbit(choice, trip);
      ASSERT_EQ(trip.undefined, "");
      for (int line = 1; line <= ORBIT_LINES; ++line)
        EXPECT_EQ(OrbitLine(choice, trip, line),
                  lines[static_cast<std::size_t>(13 * (k - 1) + line - 1)])
            << "seed " << seed << ", orbit " << k << ", line " << line;
      ++orbits;
    }
  }
  EXPECT_EQ(orbits, 14 * 6);
}

// Over the corners of the domain every number is finite, and every element and state within
// its field: each line has the length of the report's, but for the differences near the
// equator, where the round trip loses kilometres and the field of the difference (22
// columns) may take more. The recovered elements are defined but in the equator and where the
// state's Laplace vector comes out exactly 0.
TEST(ExploreOrbit, KeepsEveryLineInItsColumnsAcrossTheDomain) {
  const std::size_t LENGTHS[ORBIT_LINES] = {24, 20, 28, 43, 48, 41, 30, 67, 67, 67, 68, 68, 68};
  const std::string_view EQUATOR = "the state's orbit lies in the equator";
  const std::string_view CIRCLE = "the state's orbit is a circle";
  int equatorial = 0;
  int circles = 0;
  int wider = 0;
  for (const std::string a : {"1", "42164", "100000000"})
    for (const std::string e : {"0", "1e-30", "0.5", "0.9428090415820633658"})
      for (const std::string i : {"0", "1e-7", "90", "179.9999", "180"})
        for (const std::string angle : {"-360", "0", "137.25", "360"}) {
          SCOPED_TRACE(testing::Message() << a << " " << e << " " << i << " " << angle);
          OrbitChoice choice;
          ASSERT_EQ(ChooseOrbit({a, e, i, angle, angle, angle}, choice), "");
          OrbitRoundTrip trip;
          ExploreOrbit(choice, trip);
          const bool inEquator = i == "0" || i == "180";
          if (inEquator) {
            EXPECT_EQ(trip.undefined.substr(0, EQUATOR.size()), EQUATOR);
            ++equatorial;
          } else if (!trip.undefined.empty()) {
            EXPECT_EQ(trip.undefined.substr(0, CIRCLE.size()), CIRCLE);
            EXPECT_TRUE(e == "0" || e == "1e-30");
            ++circles;
          }
          EXPECT_EQ(trip.note.empty(), e != "0" || !trip.undefined.empty());
          const int shown = trip.undefined.empty() ? ORBIT_LINES : ORBIT_ELEMENT_LINES;
          for (int line = 1; line <= shown; ++line) {
            const std::string text(OrbitLine(choice, trip, line));
            EXPECT_EQ(text.find("nan"), std::string::npos) << text;
            EXPECT_EQ(text.find("inf"), std::string::npos) << text;
            if (line <= ORBIT_ELEMENT_LINES || i == "90") {
              EXPECT_EQ(text.size(), LENGTHS[line - 1]) << text;
            } else {
              // The state's columns, then the difference in 22 columns or more.
              const std::size_t extra = text.size() - LENGTHS[line - 1];
              EXPECT_EQ(text.substr(28, 13), line <= 10 ? "  km      dif" : "  m/s     dif");
              EXPECT_LE(extra, 6u) << text;
              wider += extra > 0 ? 1 : 0;
            }
          }
          if (trip.undefined.empty()) {
            for (int line = 1; line <= 6; ++line)
              EXPECT_EQ(RecoveredLine(trip, line).size(), LENGTHS[line - 1]);
          }
        }
  EXPECT_EQ(equatorial, 3 * 4 * 2 * 4);
  EXPECT_GT(circles, 0);
  EXPECT_GT(wider, 0);
}

// The anomalies are those of the state: the drawing's satellite, at the true anomaly on the
// ellipse, turned into the frame by the plane's axes, is the position P1; the eccentric
// anomaly is the root of Kepler's equation in quad precision, the true anomaly that of
// tan(v/2) = sqrt((1 + e)/(1 - e)) tan(E/2); the first point of the ellipse is the perigee.
TEST(DrawOrbit, PutsTheSatelliteWhereTheStateIs) {
  for (const char* e : {"0", "0.001", "0.3", "0.7", "0.94"})
    for (const char* M : {"-359", "-90", "0", "1", "177", "270.5"}) {
      SCOPED_TRACE(std::string(e) + " " + M);
      OrbitChoice choice;
      ASSERT_EQ(ChooseOrbit({"25512.56", e, "64.3", "119", "212", M}, choice), "");
      OrbitRoundTrip trip;
      ExploreOrbit(choice, trip);
      OrbitDrawing drawing;
      DrawOrbit(choice, trip, drawing);
      const Quad a = ToQuad(choice.shape[1]);
      const Quad qe = ToQuad(choice.shape[2]);
      const Quad Mr = ToQuad(choice.angles[3] * DEG_TO_RAD);
      const Quad E = KeplerRoot(qe, Mr);
      EXPECT_LE(fabsq(ToQuad(trip.E) - E), 1e-17L);
      // v up to whole turns, near E.
      Quad v = TrueAnomaly(qe, E);
      while (v - E > QUAD_PI) v -= 2 * QUAD_PI;
      while (v - E < -QUAD_PI) v += 2 * QUAD_PI;
      EXPECT_LE(fabsq(ToQuad(trip.v) - v), 1e-16L);
      for (std::size_t j = 0; j < 3; ++j) {
        const double satellite =
            drawing.satelliteX * drawing.perigee[j] + drawing.satelliteY * drawing.ahead[j];
        EXPECT_NEAR(satellite, ToDouble(trip.P1[j + 1]), 1e-9 * ToDouble(choice.shape[1]));
        const Quad perigee = a * (1 - qe) * drawing.perigee[j];
        EXPECT_NEAR(drawing.ellipse[0][j], static_cast<double>(perigee),
                    1e-9 * static_cast<double>(a));
      }
      // The eccentric anomaly's point on the circle and the satellite share their x.
      EXPECT_NEAR(drawing.circleX, drawing.satelliteX, 1e-9 * static_cast<double>(a));
    }
}

}  // namespace
