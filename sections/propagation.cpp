#include "sections/propagation.hpp"

#include "orbit/constants.hpp"
#include "orbit/elements_to_state.hpp"
#include "orbit/kepler.hpp"
#include "orbit/propagation.hpp"
#include "orbit/state_to_elements.hpp"
#include "random/random.hpp"
#include "real/compact_real.hpp"
#include "report/report.hpp"
#include "sections/element_line.hpp"

OneBased<Vec3, 7> PositionDeltas;

namespace {

constexpr Real SECONDS_PER_DAY = 86400;

// The shape and angle lines of a variant, after one blank.
void WriteVariantShapeLines(Real a, Real e, Real i) { WriteShapeElementLines(" ", a, e, i); }

void WriteVariantAngleLines(Real Omega, Real omega, Real M) {
  WriteAngleElementLines(" ", Omega, omega, M);
}

}  // namespace

void WriteDeltaTable() {
  WriteChar(' ', 3);
  WriteStr("day", 0);
  WriteChar(' ', 16);
  WriteStr("dx  km", 0);
  WriteChar(' ', 16);
  WriteStr("dy  km", 0);
  WriteChar(' ', 16);
  WriteStr("dz  km", 0);
  WriteLine();
  for (std::size_t j = 1; j <= PositionDeltas.size(); ++j) {
    WriteReal(DayOffsets[j], 6, 1);
    WriteReal(PositionDeltas[j][1], 22, 16);
    WriteReal(PositionDeltas[j][2], 22, 16);
    WriteReal(PositionDeltas[j][3], 22, 16);
    WriteLine();
  }
}

// In CompactReal, as the conversions (real/compact_real.hpp): a few operations per interval.
void FillPositionDeltas(Vec3 shape, Vec3 angles) {
  // Every interval starts from the same elements, so from the same state.
  Vec3 P0;
  Vec3 V0;
  ElementsToState(shape, angles, P0, V0);
  for (std::size_t j = 1; j <= PositionDeltas.size(); ++j) {
    Real t0 = 0;
    Vec3 workShape = shape;
    Vec3 workAngles = angles;

    const Real dt = ValueOf(CompactReal{DayOffsets[j]} * SECONDS_PER_DAY);
    Real t1 = ValueOf(CompactReal{t0} + dt);
    Vec3 forwardShape;
    Vec3 forwardAngles;
    PropagateElements(t0, workShape, workAngles, t1, forwardShape, forwardAngles);
    Vec3 P1 = P0;
    Vec3 V1 = V0;
    // Elements that did not move (day 0) give the starting state again.
    if (forwardShape != shape || forwardAngles != angles)
      ElementsToState(forwardShape, forwardAngles, P1, V1);
    Vec3 convertedShape;
    Vec3 convertedAngles;
    StateToElements(P1, V1, convertedShape, convertedAngles);

    // Back from dt to exactly 0, from the converted elements.
    t0 = t1;
    t1 = ValueOf(CompactReal{t0} - dt);
    // The converted elements go in, the working ones come out: the names are meant.
    // NOLINTNEXTLINE(readability-suspicious-call-argument)
    PropagateElements(t0, convertedShape, convertedAngles, t1, workShape, workAngles);
    Vec3 P2;
    Vec3 V2;
    ElementsToState(workShape, workAngles, P2, V2);

    PositionDeltas[j] =
        Vec3{{ValueOf(CompactReal{P2[1]} - P0[1]), ValueOf(CompactReal{P2[2]} - P0[2]),
              ValueOf(CompactReal{P2[3]} - P0[3])}};
  }
}

void PropagationSection() {
  InitSampleOrbits();
  for (int k = 1; k <= SAMPLE_ORBIT_COUNT; ++k) {
    Vec3 angles;
    angles[1] = RandomInt(360);
    angles[2] = RandomInt(360);
    angles[3] = RandomInt(360);
    const Vec3 shape{{SampleOrbits.a[k], SampleOrbits.e[k], SampleOrbits.i[k]}};

    WriteStr(" variant", 0);
    WriteInt(k, 4);
    WriteLine();
    WriteVariantShapeLines(shape[1], shape[2], shape[3]);
    WriteVariantAngleLines(angles[1], angles[2], angles[3]);
    WriteElementLine(" ", "n=", MeanMotion(shape[1]), 24, 12, "  rev./day");

    FillPositionDeltas(shape, angles);
    WriteDeltaTable();
  }
}
