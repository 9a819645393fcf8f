/*
 * Turns orbital elements into position and velocity, recovers elements from that state, and
 * converts those to a second state, so the differences show what the conversions lose. The section
 * function draws the angles, writes the elements, then runs the round trip and writes its results.
 * The line writers hold no state of their own; they append to the report, so call order is line
 * order.
 */
#include "sections/round_trip.hpp"

#include "orbit/constants.hpp"
#include "orbit/elements_to_state.hpp"
#include "orbit/kepler.hpp"
#include "orbit/state_to_elements.hpp"
#include "random/random.hpp"
#include "real/compact_real.hpp"
#include "report/report.hpp"
#include "sections/element_line.hpp"

namespace {

constexpr Real METRES_PER_KM = 1000;

// Both units take five columns, so position and velocity lines share their columns.
void WriteStateLine(const char* label, Real value, const char* unit, Real difference,
                    const char* differenceUnit) {
  // Width 0 adds no padding, so the columns hold only while both labels have eight characters: 8 +
  // 20 + 5 + 8 + 22 ends the difference in column 63.
  WriteStr(label, 0);
  WriteReal(value, 20, 9);
  WriteStr(unit, 0);
  WriteStr("     dif", 0);
  WriteReal(difference, 22, 16);
  WriteStr(differenceUnit, 0);
  WriteLine();
}

}  // namespace

void WriteShapeLines(Real a, Real e, Real i) { WriteShapeElementLines("", a, e, i); }

void WriteAngleLines(Real Omega, Real omega, Real M) {
  WriteAngleElementLines("", Omega, omega, M);
}

void WriteMeanMotionLine(Real a) { WriteElementLine("", "n=", MeanMotion(a), 18, 6, "  rev./day"); }

void WritePositionLine(Real first, Real second) {
  WriteStateLine("position", first, "  km ", ValueOf(CompactReal{second} - first), "  km");
}

// Scaling each velocity before subtracting would round two products and let that error into the
// difference.
void WriteVelocityLine(Real first, Real second) {
  // The difference is formed in km/s and only then scaled.
  WriteStateLine("velosity", ValueOf(CompactReal{first} * METRES_PER_KM), "  m/s",
                 ValueOf((CompactReal{second} - first) * METRES_PER_KM), "  m/s");
}

void RoundTripStates(Vec3 shape, Vec3 angles, Vec3& P1, Vec3& V1, Vec3& P2, Vec3& V2) {
  ElementsToState(shape, angles, P1, V1);
  Vec3 shapeBack;
  Vec3 anglesBack;
  StateToElements(P1, V1, shapeBack, anglesBack);
  // Starts from the recovered elements alone, so P2 - P1 carries the rounding of the whole trip.
  ElementsToState(shapeBack, anglesBack, P2, V2);
}

void RoundTripStates(Vec3 shape, Vec3 angles, Vec3& P1, Vec3& V1, Vec3& shapeBack, Vec3& anglesBack,
                     Vec3& P2, Vec3& V2) {
  ElementsToState(shape, angles, P1, V1);
  StateToElements(P1, V1, shapeBack, anglesBack);
  ElementsToState(shapeBack, anglesBack, P2, V2);
}

void RoundTripSection() {
  InitSampleOrbits();
  for (int k = 1; k <= SAMPLE_ORBIT_COUNT; ++k) {
    const Vec3 shape{{SampleOrbits.a[k], SampleOrbits.e[k], SampleOrbits.i[k]}};
    Vec3 angles;
    // The draw order is node, perigee, mean anomaly; swapping draws changes the report for a given
    // seed.
    angles[1] = RandomInt(360);
    angles[2] = RandomInt(360);
    angles[3] = RandomInt(360);

    WriteShapeLines(shape[1], shape[2], shape[3]);
    WriteAngleLines(angles[1], angles[2], angles[3]);
    WriteMeanMotionLine(shape[1]);

    Vec3 P1;
    Vec3 V1;
    Vec3 P2;
    Vec3 V2;
    RoundTripStates(shape, angles, P1, V1, P2, V2);
    for (int j = 1; j <= 3; ++j) WritePositionLine(P1[j], P2[j]);
    for (int j = 1; j <= 3; ++j) WriteVelocityLine(V1[j], V2[j]);
  }
}
