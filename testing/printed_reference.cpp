/*
 * Turns printed decimals back into quad values and compares them with reference values, reporting
 * mismatches through gtest expectations that let later checks go on. State and mean motion are
 * recomputed from the elements as printed, so the rounding of those elements cannot count as an
 * error. These comparisons go through ExpectPrinted, which also tallies them in the caller's
 * Agreement. Difference columns are held only to fixed bounds and leave the tally alone. The
 * sample orbit check draws from the shared random generator, so it must run in step with the
 * sequence that produced the report.
 */
#include "testing/printed_reference.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "orbit/constants.hpp"
#include "random/random.hpp"

namespace {

// Multiplies up from 1, so small powers are exact in a quad; a zero or negative n gives 1.
Quad PowerOfTen(int n) {
  Quad power = 1;
  for (int k = 0; k < n; ++k) power *= 10;
  return power;
}

std::string Text(Quad x) {
  char text[64];
  quadmath_snprintf(text, sizeof text, "%.22Qg", x);
  return text;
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

// The bound is inclusive and applies to the magnitude, so the sign of a difference does not
// matter.
void ExpectWithin(const PrintedNumber& difference, double bound, const std::string& what) {
  EXPECT_LE(std::fabs(static_cast<double>(ValueOf(difference))), bound)
      << what << ": " << difference.text;
}

const char* const AXES[3] = {"x", "y", "z"};

}  // namespace

// Units are the printed digits without the point: 123456 with 3 decimals gives 123.456. Only the
// division can round.
Quad ValueOf(const PrintedNumber& number) {
  return static_cast<Quad>(number.units) / PowerOfTen(number.decimals);
}

void ExpectPrinted(const PrintedNumber& printed, Quad reference, Quad margin,
                   const std::string& what, Agreement& agreement) {
  const Quad HALF = 0.5;
  const Quad scale = PowerOfTen(printed.decimals);
  // Scaling the reference rather than dividing the printed number keeps the printed side an exact
  // integer. For 1.23 against 1.2351 this is |123 - 123.51| = 0.51 units.
  const Quad distance = fabsq(static_cast<Quad>(printed.units) - reference * scale);  // units
  // The margin is in the quantity's own unit, so it is scaled too: 0.001 at two decimals adds 0.1
  // unit, and a distance of 0.51 passes as near the boundary. A NaN reference fails the comparison
  // and counts as wrong.
  const bool right = distance <= HALF + margin * scale;
  ++agreement.numbers;
  if (!right) {
    ++agreement.wrong;
  } else if (distance > HALF) {
    ++agreement.nearBoundary;
  }
  EXPECT_TRUE(right) << what << ": printed " << printed.text << ", reference " << Text(reference);
}

void ExpectTwoBodyState(const RoundTripOrbit& orbit, const std::string& what,
                        Agreement& agreement) {
  const ElementLines& o = orbit.elements;
  const QuadElements elements{ValueOf(o.a),
                              ValueOf(o.e),
                              ValueOf(o.i) * PROBLEM_DEGREE,
                              ValueOf(o.node) * PROBLEM_DEGREE,
                              ValueOf(o.perigee) * PROBLEM_DEGREE,
                              ValueOf(o.anomaly) * PROBLEM_DEGREE};
  QuadVec3 position;
  QuadVec3 velocity;
  TwoBodyState(elements, PROBLEM_MU, position, velocity);
  const Quad positions[3] = {position.x, position.y, position.z};
  const Quad velocities[3] = {velocity.x, velocity.y, velocity.z};
  const std::string orbitText = what + " (O=" + std::string(o.node.text) +
                                " o=" + std::string(o.perigee.text) +
                                " M=" + std::string(o.anomaly.text) + ")";
  for (std::size_t j = 0; j < 3; ++j) {
    ExpectPrinted(orbit.position[j], positions[j], POSITION_MARGIN,
                  orbitText + " position " + AXES[j], agreement);
    // The reference velocity comes out in km/s, following the unit of PROBLEM_MU, while the report
    // prints m/s.
    ExpectPrinted(orbit.velocity[j], 1000 * velocities[j], VELOCITY_MARGIN,
                  orbitText + " velocity " + AXES[j], agreement);
  }
}

void ExpectMeanMotion(const ElementLines& elements, const std::string& what, Agreement& agreement) {
  ExpectPrinted(elements.meanMotion, RevolutionsPerDay(ValueOf(elements.a), PROBLEM_MU),
                MEAN_MOTION_MARGIN, what, agreement);
}

void ExpectDrawnSampleOrbit(const ElementLines& elements, int k, const std::string& what,
                            Agreement& agreement) {
  const auto orbit = static_cast<std::size_t>(k);
  // These are given values, not computed ones, so the margin is 0: a distance above half a unit is
  // wrong, and nearBoundary cannot grow here.
  ExpectPrinted(elements.a, ToQuad(SampleOrbits.a[orbit]), 0, what + " a", agreement);
  ExpectPrinted(elements.e, ToQuad(SampleOrbits.e[orbit]), 0, what + " e", agreement);
  ExpectPrinted(elements.i, ToQuad(SampleOrbits.i[orbit]), 0, what + " i", agreement);
  // Each pass consumes one draw, so the order node, perigee, anomaly matters. The factor expects
  // six printed decimals: a draw of 45 must read 45000000 units. These checks bypass the Agreement
  // tally.
  for (const PrintedNumber* angle : {&elements.node, &elements.perigee, &elements.anomaly})
    EXPECT_EQ(angle->units, std::int64_t{RandomInt(360)} * 1000000) << what << " " << angle->text;
  ExpectMeanMotion(elements, what, agreement);
}

void ExpectRoundTripDifferences(const RoundTripOrbit& orbit, const std::string& what) {
  for (std::size_t j = 0; j < 3; ++j) {
    ExpectWithin(orbit.positionDif[j], ROUND_TRIP_POSITION_BOUND, what + " " + AXES[j]);
    ExpectWithin(orbit.velocityDif[j], ROUND_TRIP_VELOCITY_BOUND, what + " " + AXES[j]);
  }
}

void ExpectPropagationDeltas(const PropagationVariant& variant, const std::string& what) {
  for (std::size_t day = 0; day < DAY_OFFSET_COUNT; ++day)
    for (std::size_t j = 0; j < 3; ++j)
      ExpectWithin(variant.delta[day][j], DELTA_BOUNDS[day],
                   what + " day " + std::string(variant.day[day].text) + " d" + AXES[j]);
}
