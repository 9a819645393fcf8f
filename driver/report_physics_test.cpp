// The numbers of the built program's reports against the physics they stand for, not against
// the program's formulas: from the elements that the report prints for each orbit, the
// quad-precision two-body reference, with the constants in decimal as the problem states
// them, gives the state and the mean motion that the report must print to its last digit. The
// difference columns must stay within what sweeps over every drawable case showed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/seminar.hpp"
#include "testing/printed_reference.hpp"
#include "testing/program_run.hpp"
#include "testing/report_reading.hpp"

namespace {

constexpr int RUN_COUNT = 10;

class ReportPhysics : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    readings = new std::vector<ReportReading>;
    for (int k = 0; k < RUN_COUNT; ++k) {
      ScratchFolder folder;
      const ChildResult run = RunSeminarIn(folder.path);
      ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
      readings->push_back(ReadReport(ReadFile(folder.File(REPORT_NAME))));
      ASSERT_EQ(readings->back().faults, std::vector<std::string>{});
    }
  }
  static void TearDownTestSuite() {
    delete readings;
    readings = nullptr;
  }
  void SetUp() override { ASSERT_EQ(readings->size(), std::size_t{RUN_COUNT}); }

  static std::vector<ReportReading>* readings;
};

std::vector<ReportReading>* ReportPhysics::readings = nullptr;

std::string Orbit(std::size_t k) { return "orbit " + std::to_string(k + 1); }
std::string Variant(std::size_t k) { return "variant " + std::to_string(k + 1); }

TEST_F(ReportPhysics, RoundTripStatesAreTheTwoBodyStatesOfThePrintedElements) {
  Agreement agreement;
  for (const ReportReading& reading : *readings)
    for (std::size_t k = 0; k < ORBIT_COUNT; ++k)
      ExpectTwoBodyState(reading.roundTrip[k], Orbit(k), agreement);
  std::printf("  %d numbers, %d of them within the margin of a rounding midpoint\n",
              agreement.numbers, agreement.nearBoundary);
}

TEST_F(ReportPhysics, MeanMotionsAreThoseOfThePrintedSemiMajorAxes) {
  Agreement agreement;
  for (const ReportReading& reading : *readings) {
    for (std::size_t k = 0; k < ORBIT_COUNT; ++k) {
      ExpectMeanMotion(reading.roundTrip[k].elements, Orbit(k), agreement);
      ExpectMeanMotion(reading.propagation[k].elements, Variant(k), agreement);
    }
  }
}

TEST_F(ReportPhysics, RoundTripDifferencesStayWithinTheMeasuredBounds) {
  for (const ReportReading& reading : *readings)
    for (std::size_t k = 0; k < ORBIT_COUNT; ++k)
      ExpectRoundTripDifferences(reading.roundTrip[k], Orbit(k));
}

TEST_F(ReportPhysics, PropagationDeltasStayWithinTheMeasuredBoundOfTheirInterval) {
  for (const ReportReading& reading : *readings)
    for (std::size_t k = 0; k < ORBIT_COUNT; ++k)
      ExpectPropagationDeltas(reading.propagation[k], Variant(k));
}

// The reference itself: at the perigee of an orbit in the reference plane the state is known
// in closed form, and the vis-viva integral and the angular momentum hold along any orbit.
TEST(TwoBodyReference, MeetsTheClosedFormsOfTheOrbit) {
  const Quad a = QuadDecimal("12756.28"), e = QuadDecimal("0.2"), i = QuadDecimal("64.3");
  QuadVec3 position;
  QuadVec3 velocity;
  TwoBodyState(QuadElements{a, e, 0, 0, 0, 0}, PROBLEM_MU, position, velocity);
  EXPECT_LE(static_cast<double>(fabsq(position.x - a * (1 - e))), 1e-25);
  EXPECT_LE(static_cast<double>(fabsq(velocity.y - sqrtq(PROBLEM_MU / a * (1 + e) / (1 - e)))),
            1e-28);
  EXPECT_EQ(static_cast<double>(velocity.x), 0.0);

  for (int M = 0; M < 360; M += 7) {
    TwoBodyState(QuadElements{a, e, i * PROBLEM_DEGREE, 123 * PROBLEM_DEGREE, 321 * PROBLEM_DEGREE,
                              M * PROBLEM_DEGREE},
                 PROBLEM_MU, position, velocity);
    const Quad r = Norm(position);
    const Quad v = Norm(velocity);
    EXPECT_LE(static_cast<double>(fabsq(v * v - PROBLEM_MU * (2 / r - 1 / a))), 1e-27) << M;
    const Quad hz = position.x * velocity.y - position.y * velocity.x;
    EXPECT_LE(static_cast<double>(
                  fabsq(hz - sqrtq(PROBLEM_MU * a * (1 - e * e)) * cosq(i * PROBLEM_DEGREE))),
              1e-24)
        << M;
  }
}

}  // namespace
