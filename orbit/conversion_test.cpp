// ElementsToState and StateToElements against the quad-precision reference, their round
// trips, and the cases where the formulas must give exact results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "orbit/constants.hpp"
#include "orbit/elements_to_state.hpp"
#include "orbit/kepler.hpp"
#include "orbit/state_to_elements.hpp"
#include "real/real_fault.hpp"
#include "report/run_guard.hpp"
#include "testing/program_run.hpp"
#include "testing/quad_reference.hpp"
#include "testing/runtime_error_checks.hpp"
#include "trig/trig.hpp"

namespace {

// One unit in the last place of an extended real near 1.
const Quad ULP_OF_ONE = LastPlace(1);

struct Sweep {
  Vec3 shape;
  Vec3 angles;
};

// Every sample orbit with its node and perigee on a 45-degree grid (offset so that no angle
// sits on an axis) and the mean anomaly every 5 degrees.
template <typename Visit>
void SweepSampleOrbits(Visit visit) {
  InitSampleOrbits();
  for (int k = 1; k <= SAMPLE_ORBIT_COUNT; ++k)
    for (int node = 7; node < 360; node += 45)
      for (int perigee = 19; perigee < 360; perigee += 45)
        for (int anomaly = 0; anomaly < 360; anomaly += 5)
          visit(Sweep{Vec3{{SampleOrbits.a[k], SampleOrbits.e[k], SampleOrbits.i[k]}},
                      Vec3{{static_cast<Real>(node), static_cast<Real>(perigee),
                            static_cast<Real>(anomaly)}}});
}

// The largest component of the difference relative to the vector's length, in units of
// the extended epsilon 2^-63 (the last place of an extended real in [1, 2)).
Quad RelativeDifference(const Vec3& extended, const QuadVec3& reference) {
  const Quad scale = Norm(reference) * ULP_OF_ONE;
  return std::max({fabsq(ToQuad(extended[1]) - reference.x),
                   fabsq(ToQuad(extended[2]) - reference.y),
                   fabsq(ToQuad(extended[3]) - reference.z)}) /
         scale;
}

Quad RelativeDifference(const Vec3& second, const Vec3& first) {
  return RelativeDifference(second, ToQuad(first));
}

// The reference state of the elements, with the program's MU and DEG_TO_RAD taken as exact.
void ReferenceState(const Vec3& shape, const Vec3& angles, QuadVec3& position, QuadVec3& velocity) {
  TwoBodyState(ElementsOf(shape, angles, ToQuad(DEG_TO_RAD)), ToQuad(MU), position, velocity);
}

// The reference elements of a state, with the program's MU.
QuadElements ReferenceElements(const Vec3& position, const Vec3& velocity) {
  return TwoBodyElements(ToQuad(position), ToQuad(velocity), ToQuad(MU));
}

// An angle in degrees minus a reference in radians, in radians within -pi..pi.
Quad AngleError(Quad degrees, Quad radians) {
  Quad d = degrees / ToQuad(RAD_TO_DEG) - radians;
  while (d > QUAD_PI) d -= 2 * QUAD_PI;
  while (d < -QUAD_PI) d += 2 * QUAD_PI;
  return fabsq(d);
}

void Report(const char* what, Quad value) {
  std::printf("  largest %s: %.2f\n", what, static_cast<double>(value));
}

// The bound of a state's error, in units of 2^-63 of its length. The radian angles reach 4 pi,
// where half a last place alone is 4 units, and Kepler's equation passes the rounding of M and
// of its own update to E multiplied by 1/(1 - e cos E), up to 1/(1 - e) near the perigee.
Quad StateBound(const Sweep& c) { return 10 / (1 - ToQuad(c.shape[2])); }

// The bound of an element's error: the formulas meet no such amplification.
constexpr int ELEMENT_BOUND = 12;

TEST(ElementsToState, AgreesWithTheQuadReferenceToAFewLastPlaces) {
  Quad worstPosition = 0;
  Quad worstVelocity = 0;
  SweepSampleOrbits([&](const Sweep& c) {
    Vec3 position;
    Vec3 velocity;
    ElementsToState(c.shape, c.angles, position, velocity);
    QuadVec3 refPosition;
    QuadVec3 refVelocity;
    ReferenceState(c.shape, c.angles, refPosition, refVelocity);
    const Quad positionError = RelativeDifference(position, refPosition);
    const Quad velocityError = RelativeDifference(velocity, refVelocity);
    EXPECT_LE(positionError, StateBound(c)) << c.shape[2] << " " << c.angles[3];
    EXPECT_LE(velocityError, StateBound(c)) << c.shape[2] << " " << c.angles[3];
    worstPosition = std::max(worstPosition, positionError);
    worstVelocity = std::max(worstVelocity, velocityError);
  });
  Report("position error, units of 2^-63 |r|", worstPosition);
  Report("velocity error, units of 2^-63 |v|", worstVelocity);
}

TEST(StateToElements, AgreesWithTheQuadReferenceToAFewLastPlaces) {
  // Node and perigee are ill-conditioned for a nearly circular orbit (the Laplace vector is
  // a difference of terms 1/e times its length), so their errors are weighed by e; their sum,
  // the argument of latitude, is not.
  Quad worst[7] = {};
  const char* names[7] = {
      "a, units of 2^-63 a",        "e, units of 2^-63", "i, units of 2^-63 rad",
      "Omega, units of 2^-63 rad",  "e*omega",           "e*M",
      "omega+M, units of 2^-63 rad"};
  SweepSampleOrbits([&](const Sweep& c) {
    Vec3 position;
    Vec3 velocity;
    ElementsToState(c.shape, c.angles, position, velocity);
    Vec3 shape;
    Vec3 angles;
    StateToElements(position, velocity, shape, angles);
    const QuadElements ref = ReferenceElements(position, velocity);
    const Quad errors[7] = {
        fabsq(ToQuad(shape[1]) - ref.a) / (ref.a * ULP_OF_ONE),
        fabsq(ToQuad(shape[2]) - ref.e) / ULP_OF_ONE,
        AngleError(ToQuad(shape[3]), ref.i) / ULP_OF_ONE,
        AngleError(ToQuad(angles[1]), ref.Omega) / ULP_OF_ONE,
        ref.e * AngleError(ToQuad(angles[2]), ref.omega) / ULP_OF_ONE,
        ref.e * AngleError(ToQuad(angles[3]), ref.M) / ULP_OF_ONE,
        AngleError(ToQuad(angles[2]) + ToQuad(angles[3]), ref.omega + ref.M) / ULP_OF_ONE};
    for (int n = 0; n < 7; ++n) worst[n] = std::max(worst[n], errors[n]);
  });
  for (int n = 0; n < 7; ++n) {
    Report(names[n], worst[n]);
    EXPECT_LE(worst[n], ELEMENT_BOUND) << names[n];
  }
}

TEST(StateToElements, RoundTripOfTheStateAgreesWithItself) {
  Quad worstPosition = 0;
  Quad worstVelocity = 0;
  SweepSampleOrbits([&](const Sweep& c) {
    Vec3 P1;
    Vec3 V1;
    ElementsToState(c.shape, c.angles, P1, V1);
    Vec3 shape;
    Vec3 angles;
    StateToElements(P1, V1, shape, angles);
    Vec3 P2;
    Vec3 V2;
    ElementsToState(shape, angles, P2, V2);
    const Quad positionDifference = RelativeDifference(P2, P1);
    const Quad velocityDifference = RelativeDifference(V2, V1);
    EXPECT_LE(positionDifference, StateBound(c)) << c.shape[2] << " " << c.angles[3];
    EXPECT_LE(velocityDifference, StateBound(c)) << c.shape[2] << " " << c.angles[3];
    worstPosition = std::max(worstPosition, positionDifference);
    worstVelocity = std::max(worstVelocity, velocityDifference);
  });
  Report("round-trip position difference, units of 2^-63 |r|", worstPosition);
  Report("round-trip velocity difference, units of 2^-63 |v|", worstVelocity);
}

// The edges of the conversions' domains, as their headers state them.

Vec3 ToExtended(const QuadVec3& v) {
  return Vec3{{RealFromQuad(v.x), RealFromQuad(v.y), RealFromQuad(v.z)}};
}

// The reference state of some elements, rounded to extended, and the elements that
// StateToElements gives for it: the routine alone, on as exact a state as an extended one is.
struct FromReferenceState {
  Vec3 position;
  Vec3 velocity;
  Vec3 shape;
  Vec3 angles;
  QuadVec3 referencePosition;
};

FromReferenceState ElementsOfTheReferenceState(const Vec3& shape, const Vec3& angles) {
  FromReferenceState c;
  QuadVec3 velocity;
  ReferenceState(shape, angles, c.referencePosition, velocity);
  c.position = ToExtended(c.referencePosition);
  c.velocity = ToExtended(velocity);
  StateToElements(c.position, c.velocity, c.shape, c.angles);
  return c;
}

// The arctangent device of both conversions takes v - E within 90 degrees, which holds for
// every M up to e = 2 sqrt(2)/3 = 0.94280904: just below, the bands of M where v - E comes
// nearest to 90 degrees agree with the reference; just above, the true anomaly is off by 180
// degrees there, the position is its mirror image through the centre, and M comes back off by
// 180 degrees.
TEST(Conversions, HoldUpToEccentricity2Sqrt2Over3AndTurnTheAnomalyOverAbove) {
  const Real below = RealFromDecimal("0.942809");
  const Real above = RealFromDecimal("0.9428091");
  for (int n = 0; n <= 100; ++n) {
    for (Real M : {Real{6.75} + n * RealFromDecimal("0.001"),
                   RealFromDecimal("353.15") +
                       n * RealFromDecimal("0.001")}) {  // the bands, and beyond them
      for (Real e : {below, above}) {
        const Vec3 shape{{10000, e, 60}};
        const Vec3 angles{{20, 30, M}};
        Vec3 position;
        Vec3 velocity;
        ElementsToState(shape, angles, position, velocity);
        const FromReferenceState back = ElementsOfTheReferenceState(shape, angles);
        const QuadVec3& refPosition = back.referencePosition;
        // 6.79 to 6.81 degrees from the perigee, on either side, at e = 0.9428091.
        const Real fromPerigee = M < 180 ? M : 360 - M;
        const bool turnedOver = e == above && fromPerigee > RealFromDecimal("6.7915") &&
                                fromPerigee < RealFromDecimal("6.8145");
        const QuadVec3 expected =
            turnedOver ? QuadVec3{-refPosition.x, -refPosition.y, -refPosition.z} : refPosition;
        EXPECT_LE(RelativeDifference(position, expected), 400) << e << " " << M;
        Real expectedM = turnedOver ? M + 180 : M;
        if (expectedM > 180) expectedM -= 360;  // the angles come back within -180..180
        EXPECT_NEAR(ToDouble(back.angles[3] - expectedM), 0, 1e-9) << e << " " << M;
      }
    }
  }
}

// An exactly circular state, radius MU/4 km at 2 km/s along z: v^2 = MU/r and the Laplace
// vector are exactly 0 in extended arithmetic too. An exactly equatorial one: z and vz exactly
// 0, from ElementsToState with i = 0. Either gives 0/0 for the angles.
TEST(StateToElements, GivesNaNForAnExactlyCircularOrEquatorialStateAndStopsARun) {
  Vec3 equatorialPosition;
  Vec3 equatorialVelocity;
  ElementsToState(Vec3{{RealFromDecimal("11480.652"), RealFromDecimal("0.1"), 0}},
                  Vec3{{30, 40, 200}}, equatorialPosition, equatorialVelocity);
  const struct {
    const char* name;
    Vec3 position;
    Vec3 velocity;
  } cases[] = {{"circular", Vec3{{MU / 4, 0, 0}}, Vec3{{0, 0, 2}}},
               {"equatorial", equatorialPosition, equatorialVelocity}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 shape;
    Vec3 angles;
    StateToElements(c.position, c.velocity, shape, angles);
    EXPECT_TRUE(IsNaN(angles[3])) << angles[3];
    const ChildResult run = RunInChild([&] {
      InstallRunGuards();
      Vec3 trappedShape;
      Vec3 trappedAngles;
      StateToElements(c.position, c.velocity, trappedShape, trappedAngles);
      DeliverPendingFaults();
    });
    EXPECT_EQ(run.exitCode, INVALID_OPERATION_ERROR);
    EXPECT_TRUE(IsRuntimeErrorLine(run.out, INVALID_OPERATION_ERROR)) << run.out;
  }
}

// Towards 0 and 180 degrees the inclination loses accuracy from the rounding of cos i, to
// about 1e-19 / sin^2 i relative; within about 2e-8 degrees it comes back as 0, 180 included.
TEST(StateToElements, LosesTheInclinationTowardsTheEquatorAndGivesZeroWithin2e8Degrees) {
  struct InclinationCase {
    Real i;
    Quad lossAtLeast;  // the smallest worst relative error: the loss shows
  };
  const InclinationCase cases[] = {{RealFromDecimal("0.001"), 1e-12},
                                   {RealFromDecimal("0.1"), 0},
                                   {RealFromDecimal("179.9"), 0},
                                   {RealFromDecimal("179.999"), 1e-12}};
  for (const InclinationCase& c : cases) {
    const Quad sinI = sinq(ToQuad(c.i) * ToQuad(DEG_TO_RAD));
    Quad worst = 0;
    for (int node = 7; node < 360; node += 45)
      for (int M = 0; M < 360; M += 10) {
        const Vec3 shape{{10000, RealFromDecimal("0.1"), c.i}};
        const Vec3 angles{{static_cast<Real>(node), 30, static_cast<Real>(M)}};
        const FromReferenceState back = ElementsOfTheReferenceState(shape, angles);
        const QuadElements ref = ReferenceElements(back.position, back.velocity);
        const Quad fromPlane = ref.i < QUAD_PI / 2 ? ref.i : QUAD_PI - ref.i;
        worst = std::max(worst, AngleError(ToQuad(back.shape[3]), ref.i) / fromPlane);
      }
    std::printf("  i = %Lg degrees: worst relative error %.2e, times sin^2 i %.2e\n",
                ToLongDouble(c.i), static_cast<double>(worst),
                static_cast<double>(worst * sinI * sinI));
    EXPECT_LE(worst, 1e-19 / (sinI * sinI)) << c.i;
    EXPECT_GE(worst, c.lossAtLeast) << c.i;
  }

  const struct {
    Real i;
    bool zero;
  } nearPlane[] = {{RealFromDecimal("5e-9"), true},
                   {180 - RealFromDecimal("5e-9"), true},
                   {RealFromDecimal("2e-8"), false},
                   {180 - RealFromDecimal("2e-8"), false}};
  for (const auto& c : nearPlane)
    for (int M = 0; M < 360; M += 10) {
      const Vec3 shape{{10000, RealFromDecimal("0.1"), c.i}};
      const Vec3 angles{{7, 30, static_cast<Real>(M)}};
      const Real i = ElementsOfTheReferenceState(shape, angles).shape[3];
      EXPECT_EQ(i == 0, c.zero) << c.i << " " << M << ": " << i;
    }

  // 180 itself: the elements returned are those of another orbit.
  const Vec3 retrograde{{10000, RealFromDecimal("0.1"), 180}};
  Vec3 position;
  Vec3 velocity;
  ElementsToState(retrograde, Vec3{{20, 30, 40}}, position, velocity);
  Vec3 shapeBack;
  Vec3 anglesBack;
  StateToElements(position, velocity, shapeBack, anglesBack);
  EXPECT_EQ(shapeBack[3], 0);
  Vec3 positionBack;
  Vec3 velocityBack;
  ElementsToState(shapeBack, anglesBack, positionBack, velocityBack);
  EXPECT_GT(RelativeDifference(positionBack, position), 1e15);  // 1e15 units: 1e-4 of |r|
}

// Edge cases where the formulas give exact values or exact relations.
class ConversionCases : public testing::Test {
 protected:
  void SetUp() override { InitSampleOrbits(); }
  static Vec3 Shape(int k) {
    return Vec3{{SampleOrbits.a[k], SampleOrbits.e[k], SampleOrbits.i[k]}};
  }
  static Real Dot(const Vec3& p, const Vec3& q) { return p[1] * q[1] + p[2] * q[2] + p[3] * q[3]; }
  static Real Length(const Vec3& p) { return Sqrt(Dot(p, p)); }
  static constexpr double EPS = 0x1p-63;
};

TEST_F(ConversionCases, CircularOrbitHasRadiusAAndPerpendicularVelocity) {
  Vec3 shape = Shape(3);
  shape[2] = 0;
  Vec3 position;
  Vec3 velocity;
  ElementsToState(shape, Vec3{{40, 70, 123}}, position, velocity);
  EXPECT_NEAR(ToDouble(Length(position) / shape[1] - 1), 0, 8 * EPS);
  EXPECT_NEAR(ToDouble(Dot(position, velocity) / (Length(position) * Length(velocity))), 0,
              8 * EPS);
  EXPECT_NEAR(ToDouble(Length(velocity) / Sqrt(MU / shape[1]) - 1), 0, 8 * EPS);
}

TEST_F(ConversionCases, ZeroMeanAnomalyIsThePerigee) {
  const Vec3 shape = Shape(6);
  const Real a = shape[1];
  const Real e = shape[2];
  Vec3 position;
  Vec3 velocity;
  ElementsToState(shape, Vec3{{40, 70, 0}}, position, velocity);
  EXPECT_NEAR(ToDouble(Length(position) / (a * (1 - e)) - 1), 0, 8 * EPS);
  // Purely transverse: vr is exactly 0, so only the rounding of P . Q remains.
  EXPECT_NEAR(ToDouble(Dot(position, velocity) / (Length(position) * Length(velocity))), 0,
              8 * EPS);
  const Real k = Sqrt(MU / ((1 - e * e) * a));
  EXPECT_NEAR(ToDouble(Length(velocity) / (k * (1 + e)) - 1), 0, 8 * EPS);
}

TEST_F(ConversionCases, EquatorialOrbitStaysInThePlaneAndSeesOnlyOmegaPlusOmega) {
  Vec3 shape = Shape(4);
  shape[3] = 0;
  Vec3 P1;
  Vec3 V1;
  ElementsToState(shape, Vec3{{30, 40, 200}}, P1, V1);
  EXPECT_EQ(P1[3], 0);
  EXPECT_EQ(V1[3], 0);
  Vec3 P2;
  Vec3 V2;
  ElementsToState(shape, Vec3{{50, 20, 200}}, P2, V2);
  EXPECT_LE(RelativeDifference(P2, P1), 16);
  EXPECT_LE(RelativeDifference(V2, V1), 16);
}

TEST_F(ConversionCases, AnglesOutsideOneTurnGiveTheSameState) {
  const Vec3 shape = Shape(5);
  Vec3 P1;
  Vec3 V1;
  ElementsToState(shape, Vec3{{230, 41, 253}}, P1, V1);
  Vec3 P2;
  Vec3 V2;
  ElementsToState(shape, Vec3{{-130, 401, -107}}, P2, V2);
  EXPECT_LE(RelativeDifference(P2, P1), 32);
  EXPECT_LE(RelativeDifference(V2, V1), 32);
  // 7401 turns more (2.66 million degrees, as the propagation reaches): the last place of
  // 46500 rad is 2^-48, some 2^15 times that of 253 degrees in radians.
  ElementsToState(shape, Vec3{{230, 41, -107 + 360 * Real{7401}}}, P2, V2);
  EXPECT_LE(RelativeDifference(P2, P1), 8 * 32768);
  EXPECT_GT(RelativeDifference(P2, P1), 0);  // the rounding of the large angle does show
}

TEST_F(ConversionCases, ElementsComeBackWithTheirAnglesFolded) {
  struct {
    int orbit;
    Vec3 angles;
    Vec3 folded;
  } const cases[] = {
      {4, Vec3{{230, 41, 253}}, Vec3{{-130, 41, -107}}},
      {2, Vec3{{10, 300, 179}}, Vec3{{10, -60, 179}}},  // i = 98.1
      {5, Vec3{{359, 0, 1}}, Vec3{{-1, 0, 1}}},         // i = 109
  };
  for (const auto& c : cases) {
    const Vec3 shape = Shape(c.orbit);
    Vec3 position;
    Vec3 velocity;
    ElementsToState(shape, c.angles, position, velocity);
    Vec3 shapeBack;
    Vec3 anglesBack;
    StateToElements(position, velocity, shapeBack, anglesBack);
    EXPECT_NEAR(ToDouble(shapeBack[1] / shape[1] - 1), 0, 1e-17) << c.orbit;
    EXPECT_NEAR(ToDouble(shapeBack[2] - shape[2]), 0, 1e-17) << c.orbit;
    EXPECT_NEAR(ToDouble(shapeBack[3] - shape[3]), 0, 1e-15) << c.orbit;
    for (int j = 1; j <= 3; ++j)
      EXPECT_NEAR(ToDouble(anglesBack[j] - c.folded[j]), 0, 1e-12) << c.orbit << j;
  }
}

// At the perigee on the x axis, moving along y and down: the angular momentum (0, 7000, 52500)
// puts the ascending node on the negative x axis, and the satellite at the descending node is at
// its perigee. Node and perigee come out as exactly half a turn, the upper end of -180..180.
TEST_F(ConversionCases, AnglesOfExactlyHalfATurnComeBackAs180) {
  Vec3 shape;
  Vec3 angles;
  StateToElements(Vec3{{7000, 0, 0}}, Vec3{{0, Real{7.5}, -1}}, shape, angles);
  EXPECT_EQ(angles[1], 180);
  EXPECT_EQ(angles[2], 180);
  EXPECT_NEAR(ToDouble(angles[3]), 0, 1e-12);
}

TEST_F(ConversionCases, OutputsMayBeTheInputs) {
  const Vec3 shape = Shape(6);
  const Vec3 angles{{230, 41, 253}};
  Vec3 position;
  Vec3 velocity;
  ElementsToState(shape, angles, position, velocity);
  Vec3 first = shape;
  Vec3 second = angles;
  ElementsToState(first, second, first, second);
  EXPECT_EQ(first, position);
  EXPECT_EQ(second, velocity);

  Vec3 shapeBack;
  Vec3 anglesBack;
  StateToElements(position, velocity, shapeBack, anglesBack);
  StateToElements(first, second, first, second);
  EXPECT_EQ(first, shapeBack);
  EXPECT_EQ(second, anglesBack);
}

TEST_F(ConversionCases, NearlyEquatorialStateHasZeroInclination) {
  // A tilt of 1e-12 rad: cos i rounds to 1 and sin i to 0, below the floor.
  const Vec3 position{{7000, 0, 0}};
  const Vec3 velocity{{RealFromDecimal("0.1"), Real{7.5}, RealFromDecimal("7.5e-12")}};
  Vec3 shape;
  Vec3 angles;
  StateToElements(position, velocity, shape, angles);
  EXPECT_EQ(shape[3], 0);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_TRUE(IsFinite(angles[j])) << j;
    EXPECT_GE(angles[j], -180);
    EXPECT_LE(angles[j], 180);
  }
  // A tilt of 1e-9 rad is above the floor and shows, to the resolution of sqrt(1 - cos^2 i).
  const Vec3 tilted{{RealFromDecimal("0.1"), Real{7.5}, RealFromDecimal("7.5e-9")}};
  StateToElements(position, tilted, shape, angles);
  EXPECT_GT(shape[3], 0);
  EXPECT_NEAR(ToDouble(shape[3] * DEG_TO_RAD), 1e-9, 2e-10);
}

TEST(StateToElementsConstants, PatternsAreTheNearestExtendedNumbers) {
  EXPECT_EQ(MIN_SIN_INCL, RealFromDecimal("1e-11"));
}

// In the reference plane with node and perigee on the x axis, ElementsToState's position is
// r (cos v, sin v, 0) exactly, with r = (1 - e cos E) a: its u is v, and every factor of the
// turn is 1 or 0. So AnomaliesOfMean's E and v give that position bit for bit when they are the
// conversion's own; the eccentric anomaly is also Newton's solve and its count.
TEST(AnomaliesOfMean, AreTheAnomaliesThatElementsToStateFinds) {
  const Real a = RealFromDecimal("25512.56");
  int cases = 0;
  for (const char* eText : {"0", "0.001", "0.2", "0.7", "0.94"}) {
    const Real e = RealFromDecimal(eText);
    for (int degrees = -360; degrees <= 360; degrees += 7) {
      const Real M = static_cast<Real>(degrees) + RealFromDecimal("0.25");
      Real E;
      Real v;
      AnomaliesOfMean(e, M, E, v);
      const int count = NewtonIterCount;
      EXPECT_EQ(BitsOfReal(E).mantissa, BitsOfReal(SolveKeplerNewton(e, DEG_TO_RAD * M)).mantissa);
      EXPECT_EQ(count, NewtonIterCount);
      Vec3 position;
      Vec3 velocity;
      ElementsToState(Vec3{{a, e, 0}}, Vec3{{0, 0, M}}, position, velocity);
      Real sinE;
      Real cosE;
      SinCos(E, sinE, cosE);
      Real sinV;
      Real cosV;
      SinCos(v, sinV, cosV);
      const Real r = (1 - e * cosE) * a;
      EXPECT_EQ(ToLongDouble(position[1]), ToLongDouble(r * cosV)) << eText << " " << degrees;
      EXPECT_EQ(ToLongDouble(position[2]), ToLongDouble(r * sinV)) << eText << " " << degrees;
      ++cases;
    }
  }
  EXPECT_EQ(cases, 5 * 103);
}

// The terms of a shape that a conversion remembers (the last shapes' sqrt(1 - e^2) and
// sqrt(mu / p), in the software kind) change no bit: each state is that of the shape's first
// conversion whatever shapes came before, repeated, alternating, or one unit in the last place
// apart in a or e.
TEST(ElementsToState, GivesTheSameStateInAnyOrderOfShapes) {
  InitSampleOrbits();
  const Real a = SampleOrbits.a[2];
  const Real e = SampleOrbits.e[5];
  const Vec3 shapes[] = {Vec3{{a, e, 51}}, Vec3{{NextReal(a, 1), e, 51}},
                         Vec3{{a, NextReal(e, 1), 51}}, Vec3{{a, e, 98}},
                         Vec3{{SampleOrbits.a[6], SampleOrbits.e[6], 64}}};
  const Vec3 angles{{230, 41, 253}};
  constexpr std::size_t count = std::size(shapes);
  Vec3 firstP[count];
  Vec3 firstV[count];
  for (std::size_t k = 0; k < count; ++k) ElementsToState(shapes[k], angles, firstP[k], firstV[k]);
  const std::size_t order[] = {0, 0, 1, 0, 1, 1, 2, 0, 2, 3, 4, 3, 0, 4, 4, 1, 2, 1};
  for (std::size_t k : order) {
    Vec3 P;
    Vec3 V;
    ElementsToState(shapes[k], angles, P, V);
    for (int c = 1; c <= 3; ++c) {
      EXPECT_EQ(BitsOfReal(P[c]).mantissa, BitsOfReal(firstP[k][c]).mantissa) << k << " " << c;
      EXPECT_EQ(BitsOfReal(P[c]).signExponent, BitsOfReal(firstP[k][c]).signExponent) << k;
      EXPECT_EQ(BitsOfReal(V[c]).mantissa, BitsOfReal(firstV[k][c]).mantissa) << k << " " << c;
      EXPECT_EQ(BitsOfReal(V[c]).signExponent, BitsOfReal(firstV[k][c]).signExponent) << k;
    }
  }
}

#if SEMINAR_SOFTWARE_REAL
// The software kind reports its faults to the handler (the x87's trap, which the run sets up,
// would end the test): a shape whose terms fault (a = 0: sqrt(mu / p) divides by zero; e = 2:
// the root of 1 - e^2 < 0) raises the same faults, in the same order, on every conversion,
// between remembered shapes too.
std::vector<RealFault> conversionFaults;
void RecordConversionFault(RealFault fault, const void* /*position*/) {
  conversionFaults.push_back(fault);
}

TEST(ElementsToState, RaisesTheSameFaultsOnEveryConversionOfAFaultingShape) {
  const Vec3 angles{{230, 41, 253}};
  const Vec3 good{{42164, Real{1} / 8, 51}};
  const Vec3 faulting[] = {Vec3{{0, Real{1} / 8, 51}}, Vec3{{42164, 2, 51}}};
  SetRealFaultHandler(RecordConversionFault);
  for (const Vec3& shape : faulting) {
    Vec3 P;
    Vec3 V;
    conversionFaults.clear();
    ElementsToState(shape, angles, P, V);
    const std::vector<RealFault> first = conversionFaults;
    EXPECT_FALSE(first.empty()) << shape[1] << " " << shape[2];
    for (int call = 0; call < 3; ++call) {
      ElementsToState(good, angles, P, V);
      conversionFaults.clear();
      ElementsToState(shape, angles, P, V);
      EXPECT_EQ(conversionFaults, first) << shape[1] << " " << shape[2] << ", call " << call;
    }
  }
  SetRealFaultHandler(nullptr);
}
#endif

}  // namespace
