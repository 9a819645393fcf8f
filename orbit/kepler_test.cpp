// The Kepler solvers and the mean motion against quad-precision roots and values.
#include "orbit/kepler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "orbit/constants.hpp"
#include "real/real_fault.hpp"
#include "testing/quad_reference.hpp"
#include "trig/trig.hpp"

namespace {

struct SolverCase {
  const char* name;
  Real e;
  Real M;           // rad
  int simpleCount;  // 0: not checked here
  int newtonCount;
  Real simpleError;  // largest |E - root|, rad
  Real newtonError;
};

// M of the root E (degrees) for eccentricity e, as the comparison section builds it.
Real MeanAnomalyOf(Real e, Real degrees) {
  const Real E = degrees * DEG_TO_RAD;
  return E - e * Sin(E);
}

void PrintTo(const SolverCase& c, std::ostream* out) { *out << c.name; }

class KeplerSolvers : public testing::TestWithParam<SolverCase> {};

TEST_P(KeplerSolvers, FindTheRootWithTheirCounts) {
  const SolverCase& c = GetParam();
  const Quad root = KeplerRoot(ToQuad(c.e), ToQuad(c.M));
  const Real simple = SolveKeplerSimple(c.e, c.M);
  const Real newton = SolveKeplerNewton(c.e, c.M);
  if (c.simpleCount != 0) {
    EXPECT_EQ(SimpleIterCount, c.simpleCount);
  }
  if (c.newtonCount != 0) {
    EXPECT_EQ(NewtonIterCount, c.newtonCount);
  }
  EXPECT_LE(fabsq(ToQuad(simple) - root), ToQuad(c.simpleError));
  EXPECT_LE(fabsq(ToQuad(newton) - root), ToQuad(c.newtonError));
}

const Real ULP_NEAR_PI =
    RealFromDecimal("4.4e-19");  // 2^-61, the last place of an extended real in [2, 4)

INSTANTIATE_TEST_SUITE_P(
    Table, KeplerSolvers,
    testing::Values(
        // Zero eccentricity: the first update changes nothing, E is M exactly.
        SolverCase{"CircularOrbit", 0, RealFromDecimal("1.234"), 2, 2, 0, 0},
        SolverCase{"CircularOrbitLargeAnomaly", 0, Real{46500.5}, 2, 2, 0, 0},
        // M = 0: E stays exactly 0.
        SolverCase{"ZeroAnomaly", RealFromDecimal("0.7"), 0, 2, 2, 0, 0},
        SolverCase{"ZeroAnomalyHighEccentricity", RealFromDecimal("0.94"), 0, 2, 2, 0, 0},
        // E = 180 degrees: sin E is nearly 0, so the start is already the root.
        SolverCase{"Apocentre", Real{0.5}, MeanAnomalyOf(Real{0.5}, 180), 2, 2, ULP_NEAR_PI,
                   ULP_NEAR_PI},
        SolverCase{"ApocentreHighEccentricity", RealFromDecimal("0.94"),
                   MeanAnomalyOf(RealFromDecimal("0.94"), 180), 2, 2, ULP_NEAR_PI, ULP_NEAR_PI},
        // Moderate cases: both converge to rounding level.
        SolverCase{"LowEccentricity", RealFromDecimal("0.1"),
                   MeanAnomalyOf(RealFromDecimal("0.1"), 73), 0, 0, RealFromDecimal("1e-16"),
                   RealFromDecimal("1e-18")},
        SolverCase{"Quadrature", RealFromDecimal("0.7"), MeanAnomalyOf(RealFromDecimal("0.7"), 90),
                   0, 0, RealFromDecimal("1e-15"), RealFromDecimal("1e-18")},
        // Near the perigee of a very eccentric orbit simple iteration contracts by e cos E,
        // about 0.94 per step: all 241 updates leave it some 5e-9 rad (3e-7 degrees) off.
        SolverCase{"SimpleIterationHitsTheCap", RealFromDecimal("0.94"),
                   MeanAnomalyOf(RealFromDecimal("0.94"), 1), 242, 0, RealFromDecimal("1e-8"),
                   RealFromDecimal("1e-18")}),
    [](const testing::TestParamInfo<SolverCase>& info) { return info.param.name; });

TEST(KeplerSolvers, CapCaseIsStillVisiblyOffWhileNewtonIsExact) {
  const Real e = RealFromDecimal("0.94");
  const Real Et = 1 * DEG_TO_RAD;
  const Real M = Et - e * Sin(Et);
  const Real simpleError = (SolveKeplerSimple(e, M) - Et) * RAD_TO_DEG;
  const Real newtonError = (SolveKeplerNewton(e, M) - Et) * RAD_TO_DEG;
  EXPECT_EQ(SimpleIterCount, 242);
  // The fixed point is approached from below: E - e sin E is increasing.
  EXPECT_LT(simpleError, -RealFromDecimal("1e-7"));
  EXPECT_GT(simpleError, -RealFromDecimal("1e-6"));
  std::printf("  cap case: simple error %.3Le degrees, Newton count %d, error %.3Le degrees\n",
              ToLongDouble(simpleError), NewtonIterCount, ToLongDouble(newtonError));
  // Four updates: the steps shrink from about 0.3 rad to 1e-16 rad quadratically.
  EXPECT_EQ(NewtonIterCount, 5);
  EXPECT_LE(Abs(newtonError), RealFromDecimal("1e-16"));
}

TEST(KeplerSolvers, EachSolverSetsOnlyItsOwnCounter) {
  SolveKeplerSimple(RealFromDecimal("0.94"), MeanAnomalyOf(RealFromDecimal("0.94"), 1));
  SolveKeplerNewton(0, 1);
  EXPECT_EQ(SimpleIterCount, 242);
  EXPECT_EQ(NewtonIterCount, 2);
  SolveKeplerSimple(0, 1);
  EXPECT_EQ(SimpleIterCount, 2);
  EXPECT_EQ(NewtonIterCount, 2);
}

// The solvers' loop as plain as it can be written: every update, up to the cap of 241 updates
// that the header states; each value of E into `iterates`, when given.
template <typename Update>
Real PlainLoop(Real e, Real M, Update update, int& counter, std::vector<Real>* iterates = nullptr) {
  Real E = M + e * Sin(M);
  if (iterates != nullptr) iterates->assign(1, E);
  Real E1 = E;
  Real delta = 1;
  int count = 0;
  while (delta > KEPLER_TOLERANCE && count < 241) {
    E1 = update(E);
    if (iterates != nullptr) iterates->push_back(E1);
    delta = Abs(E - E1);
    E = E1;
    ++count;
  }
  counter = count + 1;
  return E1;
}

Real PlainSimple(Real e, Real M, int& counter, std::vector<Real>* iterates = nullptr) {
  return PlainLoop(
      e, M, [e, M](Real E) { return M + e * Sin(E); }, counter, iterates);
}

Real PlainNewton(Real e, Real M, int& counter, std::vector<Real>* iterates = nullptr) {
  return PlainLoop(
      e, M, [e, M](Real E) { return E - ((E - e * Sin(E)) - M) / (1 - e * Cos(E)); }, counter,
      iterates);
}

bool SameBits(Real x, Real y) {
  return BitsOfReal(x).mantissa == BitsOfReal(y).mantissa &&
         BitsOfReal(x).signExponent == BitsOfReal(y).signExponent;
}

// Propagated anomalies of millions of degrees: there the last place of E exceeds the
// tolerance and some solves alternate between two iterates up to the cap. The solvers take
// a short cut there; their results and counters must be those of every update run.
TEST(KeplerSolvers, AtHugeAnomaliesGiveWhatEveryUpdateWouldGive) {
  const Real eccentricities[] = {RealFromDecimal("0.001"), RealFromDecimal("0.02"),
                                 RealFromDecimal("0.2"), RealFromDecimal("0.7")};
  int capped = 0;
  int cases = 0;
  for (Real e : eccentricities) {
    for (int n = 0; n < 400; ++n) {
      const Real M =
          (Real{2.66e6} + RealFromDecimal("37.1") * n) * DEG_TO_RAD * (n % 2 == 0 ? 1 : -1);
      int plainCount = 0;
      const Real plainNewton = PlainNewton(e, M, plainCount);
      const Real newton = SolveKeplerNewton(e, M);
      ASSERT_TRUE(SameBits(newton, plainNewton)) << e << " " << M;
      ASSERT_EQ(NewtonIterCount, plainCount) << e << " " << M;
      capped += plainCount == 242 ? 1 : 0;

      const Real plainSimple = PlainSimple(e, M, plainCount);
      ASSERT_TRUE(SameBits(SolveKeplerSimple(e, M), plainSimple)) << e << " " << M;
      ASSERT_EQ(SimpleIterCount, plainCount) << e << " " << M;
      capped += plainCount == 242 ? 1 : 0;
      cases += 2;
    }
  }
  std::printf("  %d of %d solves at huge anomalies run to the cap\n", capped, cases);
  EXPECT_GT(capped, 0);  // the short cut was taken
}

// Whether `trace` holds the values of `iterates`, bit for bit, and the count of the solve.
::testing::AssertionResult TraceHolds(const KeplerTrace& trace, const std::vector<Real>& iterates,
                                      int count) {
  if (trace.count != count || static_cast<int>(iterates.size()) != count)
    return ::testing::AssertionFailure() << "trace of " << trace.count << " values, "
                                         << iterates.size() << " iterates, count " << count;
  for (int k = 1; k <= count; ++k)
    if (!SameBits(trace.E[static_cast<std::size_t>(k)], iterates[static_cast<std::size_t>(k - 1)]))
      return ::testing::AssertionFailure() << "E[" << k << "] differs";
  return ::testing::AssertionSuccess();
}

// The solves with their traces are the solves without: the same result and counter, and every
// value of E that every update run gives, also where the short cut takes the cap's iterate
// at once (huge anomalies, as above) and at the cap of simple iteration (e = 0.94, near 0).
TEST(KeplerSolvers, TraceEveryIterateOfTheSameSolve) {
  struct Case {
    Real e;
    Real M;
  };
  std::vector<Case> cases;
  for (const char* e : {"0", "0.001", "0.3", "0.9", "0.94", "0.99"})
    for (int degrees = 0; degrees < 360; degrees += 7)
      cases.push_back({RealFromDecimal(e), MeanAnomalyOf(RealFromDecimal(e), degrees)});
  for (int n = 0; n < 400; ++n)
    cases.push_back({RealFromDecimal("0.2"), (Real{2.66e6} + RealFromDecimal("37.1") * n) *
                                                 DEG_TO_RAD * (n % 2 == 0 ? 1 : -1)});
  int shortCuts = 0;
  int capped = 0;
  std::vector<Real> iterates;
  KeplerTrace trace;
  for (const Case& c : cases) {
    int plainCount = 0;
    const Real plainSimple = PlainSimple(c.e, c.M, plainCount, &iterates);
    ASSERT_TRUE(SameBits(SolveKeplerSimple(c.e, c.M, trace), plainSimple)) << c.e << " " << c.M;
    ASSERT_EQ(SimpleIterCount, plainCount);
    ASSERT_TRUE(TraceHolds(trace, iterates, plainCount)) << "simple, " << c.e << " " << c.M;
    capped += plainCount == KEPLER_MAX_COUNT ? 1 : 0;

    const Real plainNewton = PlainNewton(c.e, c.M, plainCount, &iterates);
    ASSERT_TRUE(SameBits(SolveKeplerNewton(c.e, c.M, trace), plainNewton)) << c.e << " " << c.M;
    ASSERT_EQ(NewtonIterCount, plainCount);
    ASSERT_TRUE(TraceHolds(trace, iterates, plainCount)) << "Newton, " << c.e << " " << c.M;
    // The short cut: the last updates repeat two values.
    shortCuts += plainCount == KEPLER_MAX_COUNT && SameBits(iterates[239], iterates[241]) &&
                         !SameBits(iterates[240], iterates[241])
                     ? 1
                     : 0;
  }
  std::printf("  %d capped simple solves, %d cycling Newton solves traced\n", capped, shortCuts);
  EXPECT_GT(capped, 0);
  EXPECT_GT(shortCuts, 0);
}

TEST(KeplerSolvers, DoNotReduceTheAnomaly) {
  // E comes out near M, however many turns M holds.
  const Real M = Real{46500.25};
  const Real E = SolveKeplerNewton(RealFromDecimal("0.2"), M);
  EXPECT_NEAR(ToDouble(E - M), 0, 0.21);
  EXPECT_LE(fabsq(ToQuad(E) - KeplerRoot(ToQuad(RealFromDecimal("0.2")), ToQuad(M))),
            1e-14L);  // last places of 46500
}

// The edges of the solvers' domains, as their header states them.

// Newton's start M + e sin M stays in the basin of the root up to e = 0.99355; from 0.99356
// some M a few degrees from a whole turn cycle to the cap (3.1 to 3.7 degrees at e = 0.9936).
TEST(SolveKeplerNewton, ConvergesUpToEccentricity099355AndCyclesToTheCapAbove) {
  int capped = 0;
  Quad farthest = 0;
  for (int n = 0; n <= 1700; ++n) {
    const Real M =
        RealFromDecimal("0.05") + n * RealFromDecimal("1e-5");  // rad, 2.86 to 3.84 degrees
    const Real E = SolveKeplerNewton(RealFromDecimal("0.99355"), M);
    ASSERT_LE(NewtonIterCount, 13) << M;
    // Within 1.6 last places of the root, times the equation's own amplification.
    const Quad root = KeplerRoot(ToQuad(RealFromDecimal("0.99355")), ToQuad(M));
    ASSERT_LE(fabsq(ToQuad(E) - root) * (1 - ToQuad(RealFromDecimal("0.99355")) * cosq(root)),
              1.6 * LastPlace(root))
        << M;
    const Real beyond = SolveKeplerNewton(RealFromDecimal("0.9936"), M);
    if (NewtonIterCount == 242) {
      ++capped;
      farthest = std::max(
          farthest,
          fabsq(ToQuad(beyond) - KeplerRoot(ToQuad(RealFromDecimal("0.9936")), ToQuad(M))));
    }
  }
  std::printf("  e = 0.9936: %d of 1701 solves cycle to the cap, up to %.2e rad off\n", capped,
              static_cast<double>(farthest));
  EXPECT_GT(capped, 0);
  EXPECT_GT(farthest, 1);
}

// Simple iteration converges for every e < 1, by a factor of e |cos E| per update: from
// e = 0.88 its 241 updates no longer reach the tolerance near M = 0 and M = pi.
TEST(SolveKeplerSimple, RunsToItsCapFromEccentricity088) {
  const struct {
    Real e;
    bool reachesCap;
  } cases[] = {{RealFromDecimal("0.87"), false}, {RealFromDecimal("0.88"), true}};
  for (const auto& c : cases) {
    int capped = 0;
    for (int n = 0; n < 7200; ++n) {
      SolveKeplerSimple(c.e, n * RealFromDecimal("0.05") * DEG_TO_RAD);
      capped += SimpleIterCount == 242 ? 1 : 0;
    }
    EXPECT_EQ(capped > 0, c.reachesCap) << c.e << ": " << capped << " capped";
  }
}

TEST(MeanMotion, AgreesWithTheQuadValue) {
  InitSampleOrbits();
  const Real axes[] = {EARTH_RADIUS, SampleOrbits.a[1], SampleOrbits.a[6], 42164};
  for (Real a : axes) {
    const Quad reference = RevolutionsPerDay(ToQuad(a), ToQuad(MU));
    EXPECT_LE(fabsq(ToQuad(MeanMotion(a)) - reference) / reference, 4 * LastPlace(1)) << a;
  }
  EXPECT_NEAR(ToDouble(MeanMotion(EARTH_RADIUS)), 17.04, 0.005);
  EXPECT_NEAR(ToDouble(MeanMotion(SampleOrbits.a[1])), 14.773, 0.0005);
}

// Each axis gives the bits of its first computation whatever axes were asked for before it:
// repeated, alternating and one unit in the last place apart (a mean motion some 1.5 units
// apart), as the mean motion remembers the last ones.
TEST(MeanMotion, GivesTheSameBitsInAnyOrderOfAxes) {
  InitSampleOrbits();
  const Real axes[] = {SampleOrbits.a[1], NextReal(SampleOrbits.a[1], 1),
                       NextReal(SampleOrbits.a[1], -1), SampleOrbits.a[6], 42164};
  constexpr std::size_t count = std::size(axes);
  RealBits first[count];
  for (std::size_t k = 0; k < count; ++k) first[k] = BitsOfReal(MeanMotion(axes[k]));
  const std::size_t order[] = {0, 0, 1, 0, 1, 1, 2, 0, 2, 3, 4, 3, 0, 4, 4, 1, 2, 1};
  for (std::size_t k : order) {
    const RealBits n = BitsOfReal(MeanMotion(axes[k]));
    EXPECT_EQ(n.signExponent, first[k].signExponent) << "axis " << k;
    EXPECT_EQ(n.mantissa, first[k].mantissa) << "axis " << k;
  }
}

#if SEMINAR_SOFTWARE_REAL
// The software kind reports its faults to the handler (the x87's trap, which the run sets up,
// would end the test): an axis whose mean motion faults faults on every call, between
// remembered axes too.
int meanMotionFaults = 0;
void CountFault(RealFault /*fault*/, const void* /*position*/) { ++meanMotionFaults; }

TEST(MeanMotion, FaultsOnEveryCallOfAFaultingAxis) {
  const Real faulting[] = {0, -42164, RealFromBits(0x7FFE, 0x8000000000000000)};
  SetRealFaultHandler(CountFault);
  meanMotionFaults = 0;
  for (Real a : faulting) {
    for (int call = 0; call < 3; ++call) {
      MeanMotion(a);
      MeanMotion(42164);
    }
  }
  SetRealFaultHandler(nullptr);
  // 0: a division by zero; -42164: the root of a negative number; 2^16383: the cube overflows.
  EXPECT_EQ(meanMotionFaults, 9);
}
#endif

TEST(KeplerConstants, PatternsStandForTheirValues) {
  // The tolerance is built from its bit pattern, one unit in the last place above the extended
  // number nearest to 1e-15: an update that moves E by exactly the stored value ends a solve
  // that 1e-15L would continue.
  EXPECT_EQ(KEPLER_TOLERANCE, NextReal(RealFromDecimal("1e-15"), 1));
  const Quad revPerDay = 86400 / (2 * QUAD_PI);
  EXPECT_LE(fabsq(ToQuad(RADS_TO_REV_PER_DAY) - revPerDay), LastPlace(revPerDay) / 2);
}

}  // namespace
