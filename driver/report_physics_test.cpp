// The numbers of the built program's reports against the physics they stand for, not against
// the program's formulas: from the elements that the report prints for each orbit, the
// quad-precision two-body reference, with the constants in decimal as the problem states
// them, gives the state and the mean motion that the report must print to its last digit. The
// difference columns must stay within what sweeps over every drawable case showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/seminar.hpp"
#include "testing/printed_reference.hpp"
#include "testing/program_run.hpp"
#include "testing/read_back.hpp"

namespace {

constexpr int RUN_COUNT = 10;

class ReportPhysics : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    readings = new std::vector<std::unique_ptr<ReadBack>>;
    for (int k = 0; k < RUN_COUNT; ++k) {
      ScratchFolder folder;
      const ChildResult run = RunSeminarIn(folder.path);
      ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
      readings->push_back(ReadBack::Of(ReadFile(folder.File(REPORT_NAME))));
      ASSERT_EQ(readings->back()->Fault(), "");
    }
  }
  static void TearDownTestSuite() {
    delete readings;
    readings = nullptr;
  }
  void SetUp() override { ASSERT_EQ(readings->size(), std::size_t{RUN_COUNT}); }

  static std::vector<std::unique_ptr<ReadBack>>* readings;
};

std::vector<std::unique_ptr<ReadBack>>* ReportPhysics::readings = nullptr;

std::string Orbit(std::size_t k) { return "orbit " + std::to_string(k + 1); }
std::string Variant(std::size_t k) { return "variant " + std::to_string(k + 1); }

// ExpectRoundTripStates: every state of the first section is the two-body state of its orbit's
// printed elements.
void ExpectRoundTripStates(const ReportReading& reading, Agreement& agreement) {
  for (std::size_t k = 0; k < ORBIT_COUNT; ++k)
    ExpectTwoBodyState(reading.roundTrip[k], Orbit(k), agreement);
}

TEST_F(ReportPhysics, RoundTripStatesAreTheTwoBodyStatesOfThePrintedElements) {
  Agreement agreement;
  for (const auto& back : *readings) ExpectRoundTripStates(back->reading, agreement);
  std::printf("  %d numbers, %d of them within the margin of a rounding midpoint\n",
              agreement.numbers, agreement.nearBoundary);
}

TEST_F(ReportPhysics, MeanMotionsAreThoseOfThePrintedSemiMajorAxes) {
  Agreement agreement;
  for (const auto& back : *readings) {
    for (std::size_t k = 0; k < ORBIT_COUNT; ++k) {
      ExpectMeanMotion(back->reading.roundTrip[k].elements, Orbit(k), agreement);
      ExpectMeanMotion(back->reading.propagation[k].elements, Variant(k), agreement);
    }
  }
}

TEST_F(ReportPhysics, RoundTripDifferencesStayWithinTheMeasuredBounds) {
  for (const auto& back : *readings)
    for (std::size_t k = 0; k < ORBIT_COUNT; ++k)
      ExpectRoundTripDifferences(back->reading.roundTrip[k], Orbit(k));
}

TEST_F(ReportPhysics, PropagationDeltasStayWithinTheMeasuredBoundOfTheirInterval) {
  for (const auto& back : *readings)
    for (std::size_t k = 0; k < ORBIT_COUNT; ++k)
      ExpectPropagationDeltas(back->reading.propagation[k], Variant(k));
}

// Runs that share a folder, released at once: one at a time writes the report, so the last to
// finish leaves its own whole report. In a report mixed from several runs, 128-byte blocks of
// one run stand between those of others, and states follow elements that are not their own.
//
// How many runs it takes, measured with the lock taken out of the program: natively 16 of 20
// trials of 50 runs mixed their report, so 20 trials miss a missing lock less than once in
// 10^6. Under an emulator each run starts slowly and small trials overlap best: under
// qemu-aarch64 57 of 100 trials of 3 runs mixed, so 40 of them (120 programs, not 1,000) miss it
// less than once in 10^7. Under Wine, whose server starts the runs one after another, few
// trials of any size overlap (7 of 400 of 3 runs, 4 of 60 of 50), the small ones still the most
// for their programs; there RunWaitingForTheReport (driver/seminar_test.cpp) proves the wait.
TEST(SharedFolder, RunsReleasedAtOnceLeaveTheWholeReportOfOne) {
#if SEMINAR_TESTS_UNDER_EMULATOR
  constexpr int TRIALS = 40;
  constexpr int RUNS = 3;
#else
  constexpr int TRIALS = 20;
  constexpr int RUNS = 50;
#endif
  int mixed = 0;
  double slowest = 0;  // ms from the release to the end of a trial's last run
  for (int trial = 1; trial <= TRIALS; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    ScratchFolder folder;
    StartGate gate;
    ProgramStart start;
    start.gate = &gate;
    std::vector<StartedProgram> runs;
    runs.reserve(RUNS);
    for (int k = 0; k < RUNS; ++k)
      runs.push_back(StartProgram(SEMINAR_PROGRAM, folder.path, start));
    const auto released = std::chrono::steady_clock::now();
    gate.Open();
    for (StartedProgram& run : runs) {
      const ChildResult result = WaitForProgram(run);
      EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "");
    }
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - released;
    slowest = std::max(slowest, took.count());

    const auto back = ReadBack::Of(ReadFile(folder.File(REPORT_NAME)));
    EXPECT_EQ(back->Fault(), "");
    Agreement agreement;
    ExpectRoundTripStates(back->reading, agreement);
    if (agreement.wrong > 0) ++mixed;
  }
  std::printf(
      "  %d trials of %d runs at once: %d reports mixed; a trial's runs all ended within %.0f ms\n",
      TRIALS, RUNS, mixed, slowest);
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
