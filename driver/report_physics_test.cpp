// The numbers of the built program's reports against the physics they stand for, not against
// the program's formulas: from the elements that the report prints for each orbit, a
// quad-precision two-body computation of this file's own, with the constants in decimal as
// the problem states them, gives the state and the mean motion that the report must print to
// its last digit. The difference columns must stay within what sweeps over every drawable case
// showed.
#include <gtest/gtest.h>
#include <quadmath.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/seminar.hpp"
#include "testing/program_run.hpp"
#include "testing/report_reading.hpp"

namespace {

using Quad = __float128;

Quad FromText(const char* text) { return strtoflt128(text, nullptr); }

const Quad PI = FromText("3.14159265358979323846264338327950288419716939937510582");
const Quad MU = FromText("398600.448");  // km^3/s^2
const Quad SECONDS_PER_DAY = 86400;

Quad PowerOfTen(int n) {
  Quad power = 1;
  for (int k = 0; k < n; ++k) power *= 10;
  return power;
}

// The printed number, exactly as far as a quad holds it.
Quad ValueOf(const Decimal& number) {
  return static_cast<Quad>(number.units) / PowerOfTen(number.decimals);
}

std::string Text(Quad x) {
  char text[64];
  quadmath_snprintf(text, sizeof text, "%.22Qg", x);
  return text;
}

// EccentricAnomaly: the root E of Kepler's equation E - e sin E = M (radians), by Newton's
// method from E = M, which converges for every M when e < 0.8; it stops once a step is far
// below the printed places, since the next would be below the quad's own rounding.
Quad EccentricAnomaly(Quad e, Quad M) {
  Quad E = M;
  for (int step = 0; step < 50; ++step) {
    const Quad change = (E - e * sinq(E) - M) / (1 - e * cosq(E));
    E -= change;
    if (fabsq(change) < 1e-30) break;
  }
  return E;
}

struct QuadState {
  Quad position[3];  // km
  Quad velocity[3];  // km/s
};

// TwoBodyState: position and velocity for the semi-major axis a (km), the eccentricity e and
// the inclination i, node, argument of perigee and mean anomaly M in degrees. The state in the
// orbit's own plane (x towards the perigee) is turned into the reference frame by the rotations
// about z by -omega, about x by -i and about z by -Omega.
QuadState TwoBodyState(Quad a, Quad e, Quad iDegrees, Quad nodeDegrees, Quad perigeeDegrees,
                       Quad MDegrees) {
  const Quad degree = PI / 180;
  const Quad i = iDegrees * degree;
  const Quad node = nodeDegrees * degree;
  const Quad perigee = perigeeDegrees * degree;
  const Quad E = EccentricAnomaly(e, MDegrees * degree);
  const Quad trueAnomaly = atan2q(sqrtq(1 - e * e) * sinq(E), cosq(E) - e);
  const Quad r = a * (1 - e * cosq(E));
  const Quad p = a * (1 - e * e);  // semi-latus rectum
  const Quad speedScale = sqrtq(MU / p);

  // In the orbit plane: along the perigee direction and 90 degrees ahead of it.
  const Quad alongPerigee = r * cosq(trueAnomaly);
  const Quad ahead = r * sinq(trueAnomaly);
  const Quad speedAlongPerigee = -speedScale * sinq(trueAnomaly);
  const Quad speedAhead = speedScale * (e + cosq(trueAnomaly));

  // The two in-plane axes in the reference frame.
  const Quad cosNode = cosq(node), sinNode = sinq(node);
  const Quad cosPerigee = cosq(perigee), sinPerigee = sinq(perigee);
  const Quad cosI = cosq(i), sinI = sinq(i);
  const Quad toPerigee[3] = {cosNode * cosPerigee - sinNode * sinPerigee * cosI,
                             sinNode * cosPerigee + cosNode * sinPerigee * cosI, sinPerigee * sinI};
  const Quad toAhead[3] = {-cosNode * sinPerigee - sinNode * cosPerigee * cosI,
                           -sinNode * sinPerigee + cosNode * cosPerigee * cosI, cosPerigee * sinI};
  QuadState state;
  for (int j = 0; j < 3; ++j) {
    state.position[j] = alongPerigee * toPerigee[j] + ahead * toAhead[j];
    state.velocity[j] = speedAlongPerigee * toPerigee[j] + speedAhead * toAhead[j];
  }
  return state;
}

// MeanMotion: revolutions per day of an orbit of semi-major axis a (km).
Quad MeanMotion(Quad a) { return sqrtq(MU / (a * a * a)) * SECONDS_PER_DAY / (2 * PI); }

// How close the printed numbers came to their references, over all checks.
struct Agreement {
  int numbers = 0;
  int nearBoundary = 0;  // printed one unit off, the reference within the margin of the midpoint
  int wrong = 0;         // farther off than that
};

// ExpectPrinted: `printed` must be `reference` rounded to the places it shows. The program
// computes in 80 bits and rounds twice (to 18 significant digits, then to the field), so where
// the reference lies within `margin` of the midpoint between two printed values either of them
// is right: |printed - reference| <= half a unit of the last printed place + margin.
void ExpectPrinted(const Decimal& printed, Quad reference, Quad margin, const std::string& what,
                   Agreement& agreement) {
  const Quad HALF = 0.5;
  const Quad scale = PowerOfTen(printed.decimals);
  const Quad distance = fabsq(static_cast<Quad>(printed.units) - reference * scale);  // units
  const bool right = distance <= HALF + margin * scale;
  ++agreement.numbers;
  if (!right) {
    ++agreement.wrong;
  } else if (distance > HALF) {
    ++agreement.nearBoundary;
  }
  EXPECT_TRUE(right) << what << ": printed " << printed.text << ", reference " << Text(reference);
}

// Margins well above what the program's 80-bit arithmetic and its double rounding can leave
// (sweeps against this reference: 3.2e-14 km, 1.5e-14 m/s, 7.5e-19 rev/day; the 18th
// significant digit of 43000 km is 1e-13 km) and a thousandth of the last printed place.
const Quad POSITION_MARGIN = 1e-12;     // km
const Quad VELOCITY_MARGIN = 1e-12;     // m/s
const Quad MEAN_MOTION_MARGIN = 1e-15;  // rev/day

// The largest difference columns that sweeps over every drawable case gave (round trip: 3.3e-14
// km, 9.1e-15 m/s; propagation, by day offset: 3.3e-14, 1.2e-12, 7.3e-12, 1.5e-11, 4.0e-11,
// 2.0e-10, 4.2e-10 km), with room.
constexpr double ROUND_TRIP_POSITION_BOUND = 5e-14;  // km
constexpr double ROUND_TRIP_VELOCITY_BOUND = 5e-14;  // m/s
constexpr double DELTA_BOUNDS[DAY_OFFSET_COUNT] = {5e-14, 5e-12, 3e-11, 5e-11,
                                                   1e-10, 5e-10, 1e-9};  // km

void ExpectWithin(const Decimal& difference, double bound, const std::string& what) {
  EXPECT_LE(std::fabs(static_cast<double>(ValueOf(difference))), bound)
      << what << ": " << difference.text;
}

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

const char* const AXES[3] = {"x", "y", "z"};

// ExpectRoundTripStates: every state of the first section is the two-body state of its orbit's
// printed elements.
void ExpectRoundTripStates(const ReportReading& reading, Agreement& agreement) {
  for (std::size_t k = 0; k < ORBIT_COUNT; ++k) {
    const RoundTripOrbit& o = reading.roundTrip[k];
    const QuadState state = TwoBodyState(ValueOf(o.a), ValueOf(o.e), ValueOf(o.i), ValueOf(o.node),
                                         ValueOf(o.perigee), ValueOf(o.anomaly));
    const std::string orbit = "orbit " + std::to_string(k + 1) + " (O=" + o.node.text +
                              " o=" + o.perigee.text + " M=" + o.anomaly.text + ")";
    for (int j = 0; j < 3; ++j) {
      const auto axis = static_cast<std::size_t>(j);
      ExpectPrinted(o.position[axis], state.position[j], POSITION_MARGIN,
                    orbit + " position " + AXES[j], agreement);
      ExpectPrinted(o.velocity[axis], 1000 * state.velocity[j], VELOCITY_MARGIN,
                    orbit + " velocity " + AXES[j], agreement);
    }
  }
}

TEST_F(ReportPhysics, RoundTripStatesAreTheTwoBodyStatesOfThePrintedElements) {
  Agreement agreement;
  for (const ReportReading& reading : *readings) ExpectRoundTripStates(reading, agreement);
  std::printf("  %d numbers, %d of them within the margin of a rounding midpoint\n",
              agreement.numbers, agreement.nearBoundary);
}

TEST_F(ReportPhysics, MeanMotionsAreThoseOfThePrintedSemiMajorAxes) {
  Agreement agreement;
  for (const ReportReading& reading : *readings) {
    for (std::size_t k = 0; k < ORBIT_COUNT; ++k) {
      const std::string orbit = "orbit " + std::to_string(k + 1);
      const RoundTripOrbit& o = reading.roundTrip[k];
      ExpectPrinted(o.meanMotion, MeanMotion(ValueOf(o.a)), MEAN_MOTION_MARGIN, orbit, agreement);
      const PropagationVariant& v = reading.propagation[k];
      ExpectPrinted(v.meanMotion, MeanMotion(ValueOf(v.a)), MEAN_MOTION_MARGIN,
                    "variant " + std::to_string(k + 1), agreement);
    }
  }
}

TEST_F(ReportPhysics, RoundTripDifferencesStayWithinTheMeasuredBounds) {
  for (const ReportReading& reading : *readings)
    for (std::size_t k = 0; k < ORBIT_COUNT; ++k)
      for (std::size_t j = 0; j < 3; ++j) {
        const std::string where = "orbit " + std::to_string(k + 1) + " " + AXES[j];
        ExpectWithin(reading.roundTrip[k].positionDif[j], ROUND_TRIP_POSITION_BOUND, where);
        ExpectWithin(reading.roundTrip[k].velocityDif[j], ROUND_TRIP_VELOCITY_BOUND, where);
      }
}

TEST_F(ReportPhysics, PropagationDeltasStayWithinTheMeasuredBoundOfTheirInterval) {
  for (const ReportReading& reading : *readings)
    for (std::size_t k = 0; k < ORBIT_COUNT; ++k)
      for (std::size_t day = 0; day < DAY_OFFSET_COUNT; ++day)
        for (std::size_t j = 0; j < 3; ++j)
          ExpectWithin(reading.propagation[k].delta[day][j], DELTA_BOUNDS[day],
                       "variant " + std::to_string(k + 1) + " day " +
                           reading.propagation[k].day[day].text + " d" + AXES[j]);
}

// Runs that share a folder, released at once: one at a time writes the report, so the last to
// finish leaves its own whole report. In a report mixed from several runs, 128-byte blocks of
// one run stand between those of others, and states follow elements that are not their own.
TEST(SharedFolder, RunsReleasedAtOnceLeaveTheWholeReportOfOne) {
  constexpr int TRIALS = 20;
  constexpr int RUNS = 50;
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

    const ReportReading reading = ReadReport(ReadFile(folder.File(REPORT_NAME)));
    EXPECT_EQ(reading.faults, std::vector<std::string>{});
    Agreement agreement;
    ExpectRoundTripStates(reading, agreement);
    if (agreement.wrong > 0) ++mixed;
  }
  std::printf(
      "  %d trials of %d runs at once: %d reports mixed; a trial's runs all ended within %.0f ms\n",
      TRIALS, RUNS, mixed, slowest);
}

// The reference itself: at the perigee of an orbit in the reference plane the state is known
// in closed form, and the vis-viva integral and the angular momentum hold along any orbit.
TEST(TwoBodyReference, MeetsTheClosedFormsOfTheOrbit) {
  const Quad a = FromText("12756.28"), e = FromText("0.2"), i = FromText("64.3");
  const QuadState perigee = TwoBodyState(a, e, 0, 0, 0, 0);
  EXPECT_LE(static_cast<double>(fabsq(perigee.position[0] - a * (1 - e))), 1e-25);
  EXPECT_LE(static_cast<double>(fabsq(perigee.velocity[1] - sqrtq(MU / a * (1 + e) / (1 - e)))),
            1e-28);
  EXPECT_EQ(static_cast<double>(perigee.velocity[0]), 0.0);

  for (int M = 0; M < 360; M += 7) {
    const QuadState s = TwoBodyState(a, e, i, 123, 321, M);
    const Quad r = sqrtq(s.position[0] * s.position[0] + s.position[1] * s.position[1] +
                         s.position[2] * s.position[2]);
    const Quad v2 = s.velocity[0] * s.velocity[0] + s.velocity[1] * s.velocity[1] +
                    s.velocity[2] * s.velocity[2];
    EXPECT_LE(static_cast<double>(fabsq(v2 - MU * (2 / r - 1 / a))), 1e-27) << M;
    const Quad hz = s.position[0] * s.velocity[1] - s.position[1] * s.velocity[0];
    EXPECT_LE(static_cast<double>(fabsq(hz - sqrtq(MU * a * (1 - e * e)) * cosq(i * PI / 180))),
              1e-24)
        << M;
  }
}

}  // namespace
