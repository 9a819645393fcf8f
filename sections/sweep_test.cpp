// Every case the numeric sections can draw, computed with the run's arithmetic traps armed:
// a division by zero, overflow or invalid operation ends the child process with its run-time
// error, which the test sees as the child's exit code. The same sweeps give the figures of
// accuracy that the report's difference columns can reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "orbit/constants.hpp"
#include "report/run_guard.hpp"
#include "sections/kepler_comparison.hpp"
#include "sections/propagation.hpp"
#include "sections/round_trip.hpp"
#include "testing/arithmetic_faults.hpp"
#include "testing/program_run.hpp"
#include "testing/real_conversions.hpp"

namespace {

// The figures are long doubles, which hold every Real exactly and print with %Le.
struct Figures {
  long double largest = 0;  // the sweep's own figure of merit
  int smallestCount = 255;
  int largestCount = 0;
  int largestNewtonCount = 0;
  long cases = 0;
};

// Runs `sweep` in a child with the traps of the run; returns the child's exit code (0 when
// the sweep ended without a fault) and the figures it sent back on its standard output.
template <typename Sweep>
int RunTrapped(Sweep sweep, Figures& figures) {
  const ChildResult run = RunInChild([&] {
    InstallRunGuards();
    Figures found;
    sweep(found);
    DeliverPendingFaults();
    std::fwrite(&found, sizeof found, 1, stdout);
  });
  if (run.exitCode != 0) return run.exitCode;
  if (run.out.size() != sizeof figures) return -1;  // the child lost its figures
  std::memcpy(&figures, run.out.data(), sizeof figures);
  return 0;
}

TEST(TrappedSweep, SeesAnArithmeticFaultAsTheRunTimeError) {
  Figures figures;
  const int exitCode = RunTrapped(
      [](Figures& found) {
        const Real zero = Hidden(Real{0});
        found.largest = ToLongDouble(1 / zero);
      },
      figures);
  EXPECT_EQ(exitCode, DIVISION_BY_ZERO_ERROR);
}

// The eccentricities the comparison section can draw, band by band.
const struct {
  int firstRow;
  int values;
  Real step;
} BANDS[] = {{1, 11, RealFromDecimal("0.001")},
             {9, 11, RealFromDecimal("0.01")},
             {17, 95, RealFromDecimal("0.01")}};

TEST(KeplerSweep, EveryDrawableCaseRunsWithoutFaultAndNewtonStaysWithinTenCounts) {
  Figures figures;
  const int exitCode = RunTrapped(
      [](Figures& found) {
        for (const auto& band : BANDS)
          for (int n = 0; n < band.values; ++n)
            for (int degrees = 0; degrees < 360; ++degrees) {
              KeplerCase row;
              SolveKeplerCase(static_cast<Real>(n) * band.step,
                              static_cast<Real>(degrees) * DEG_TO_RAD, row);
              found.smallestCount = std::min<int>(found.smallestCount, row.simpleCount);
              found.largestCount = std::max<int>(found.largestCount, row.simpleCount);
              found.largestNewtonCount = std::max<int>(found.largestNewtonCount, row.newtonCount);
              found.largest = std::max(found.largest, ToLongDouble(Abs(row.dEn)));
              ++found.cases;
            }
      },
      figures);
  ASSERT_EQ(exitCode, 0);
  std::printf("  %ld cases: simple counts %d..%d, Newton counts up to %d, |dEn| up to %.3Le deg\n",
              figures.cases, figures.smallestCount, figures.largestCount,
              figures.largestNewtonCount, figures.largest);
  EXPECT_EQ(figures.smallestCount, 2);
  EXPECT_EQ(figures.largestCount, 242);
  // At most 9 updates plus the starting value.
  EXPECT_LE(figures.largestNewtonCount, 10);
  // Newton ends at the root of the rounded equation: the last places of E near 2 pi
  // (2^-61 rad), passed on with up to 1/(1 - e) = 17 near the perigee at e = 0.94.
  EXPECT_LE(figures.largest, 1e-15L);
}

// Every whole degree of mean anomaly of every sample orbit, with node and perigee on a grid
// of `step` degrees.
template <typename Visit>
void SweepSampleOrbits(int step, Visit visit) {
  InitSampleOrbits();
  for (int k = 1; k <= SAMPLE_ORBIT_COUNT; ++k) {
    const Vec3 shape{{SampleOrbits.a[k], SampleOrbits.e[k], SampleOrbits.i[k]}};
    for (int node = 0; node < 360; node += step)
      for (int perigee = 0; perigee < 360; perigee += step)
        for (int anomaly = 0; anomaly < 360; ++anomaly)
          visit(shape, Vec3{{static_cast<Real>(node), static_cast<Real>(perigee),
                             static_cast<Real>(anomaly)}});
  }
}

TEST(RoundTripSweep, EveryDrawableAnomalyRunsWithoutFaultWithinFiveE14Km) {
  Figures figures;
  const int exitCode = RunTrapped(
      [](Figures& found) {
        SweepSampleOrbits(30, [&](const Vec3& shape, const Vec3& angles) {
          Vec3 P1;
          Vec3 V1;
          Vec3 P2;
          Vec3 V2;
          RoundTripStates(shape, angles, P1, V1, P2, V2);
          for (int j = 1; j <= 3; ++j)
            found.largest = std::max(found.largest, ToLongDouble(Abs(P2[j] - P1[j])));
          ++found.cases;
        });
      },
      figures);
  ASSERT_EQ(exitCode, 0);
  std::printf("  %ld round trips: largest position difference %.3Le km\n", figures.cases,
              figures.largest);
  EXPECT_LE(figures.largest, 5e-14L);
}

TEST(PropagationSweep, EveryDrawableAnomalyRunsWithoutFaultWithinOneE9Km) {
  Figures figures;
  const int exitCode = RunTrapped(
      [](Figures& found) {
        SweepSampleOrbits(60, [&](const Vec3& shape, const Vec3& angles) {
          FillPositionDeltas(shape, angles);
          for (int j = 1; j <= 3; ++j)
            found.largest = std::max(found.largest, ToLongDouble(Abs(PositionDeltas[7][j])));
          ++found.cases;
        });
      },
      figures);
  ASSERT_EQ(exitCode, 0);
  std::printf("  %ld variants: largest 500-day delta %.3Le km\n", figures.cases, figures.largest);
  EXPECT_LE(figures.largest, 1e-9L);
}

}  // namespace
