#include "orbit/elements_to_state.hpp"

#include <array>

#include "orbit/constants.hpp"
#include "orbit/kepler.hpp"
#include "orbit/recent.hpp"
#include "real/compact_real.hpp"
#include "trig/trig.hpp"

// In CompactReal: some seventy operations a conversion and a hundred conversions a run, beside
// the sines, cosines and Kepler's equation, which take the time (real/compact_real.hpp).

namespace {

// The terms of the shape alone: sqrt(1 - e^2), and sqrt(mu / p), p the semi-latus rectum.
struct ShapeTerms {
  Real rootOfOneLessE2;
  Real k;
};

#if SEMINAR_SOFTWARE_REAL
// The propagation converts the same shape on every step forward, the converted elements'
// between (orbit/recent.hpp): two roots and a quotient, some 300 instructions of the software
// kind. A conversion that finds them computes neither; one that does not computes each in its
// place, so that the faults of a conversion come in the order of its operations. Only normal
// terms are kept: each fault of the formulas leaves a NaN, an infinity or a zero in one of them
// (a fault of 1 - e^2 in its root).
thread_local RecentValues<2, ShapeTerms> recentShapes{};

bool FindShapeTerms(Real a, Real e, ShapeTerms& terms) {
  const ShapeTerms* found = FindRecent(recentShapes, {a, e});
  if (found == nullptr) return false;
  terms = *found;
  return true;
}

void KeepShapeTerms(Real a, Real e, const ShapeTerms& terms) {
  if (IsNormalEncoding(terms.rootOfOneLessE2) && IsNormalEncoding(terms.k))
    KeepRecent(recentShapes, {a, e}, terms);
}
#else
// The x87 kind computes them, a few instructions.
constexpr bool FindShapeTerms(Real /*a*/, Real /*e*/, ShapeTerms& /*terms*/) { return false; }
constexpr void KeepShapeTerms(Real /*a*/, Real /*e*/, const ShapeTerms& /*terms*/) {}
#endif

}  // namespace

void ElementsToState(Vec3 shape, Vec3 angles, Vec3& position, Vec3& velocity) {
  const CompactReal a = shape[1];
  const CompactReal e = shape[2];
  const CompactReal i = shape[3];
  const CompactReal Omega = angles[1];
  const CompactReal omega = angles[2];
  const CompactReal M = angles[3];

  CompactReal sinI;
  CompactReal cosI;
  SinCos(ValueOf(DEG_TO_RAD * i), ValueIn(sinI), ValueIn(cosI));

  const Real Mr = ValueOf(DEG_TO_RAD * M);
  const Real E = SolveKeplerNewton(ValueOf(e), Mr);
  CompactReal sinE;
  CompactReal cosE;
  SinCos(E, ValueIn(sinE), ValueIn(cosE));

  // Each repeated term once: the hardware kind's compiler finds them itself, the software
  // kind's cannot see through its operations' slow paths.
  ShapeTerms shapeTerms;
  const bool known = FindShapeTerms(ValueOf(a), ValueOf(e), shapeTerms);
  CompactReal oneLessE2 = 0;
  if (!known) oneLessE2 = 1 - e * e;
  const CompactReal rOverA = 1 - e * cosE;
  if (!known) shapeTerms.rootOfOneLessE2 = ValueOf(Sqrt(oneLessE2));
  const CompactReal sinV = CompactReal{shapeTerms.rootOfOneLessE2} * sinE / rOverA;
  const CompactReal cosV = (cosE - e) / rOverA;
  // The ratio is tan(v - E), and v - E stays within +-90 degrees below e = 0.94.
  const CompactReal v =
      CompactReal{ArcTan(ValueOf((sinV * cosE - cosV * sinE) / (cosV * cosE + sinV * sinE)))} + E;

  const CompactReal u = DEG_TO_RAD * omega + v;
  CompactReal sinU;
  CompactReal cosU;
  SinCos(ValueOf(u), ValueIn(sinU), ValueIn(cosU));

  const CompactReal OmegaR = DEG_TO_RAD * Omega;
  CompactReal sinO;
  CompactReal cosO;
  SinCos(ValueOf(OmegaR), ValueIn(sinO), ValueIn(cosO));

  const CompactReal r = rOverA * a;

  // P towards the satellite, Q in the orbit plane 90 degrees ahead of it.
  const CompactReal cosUcosO = cosU * cosO;
  const CompactReal cosUsinO = cosU * sinO;
  const CompactReal sinUcosO = sinU * cosO;
  const CompactReal sinUsinO = sinU * sinO;
  const CompactReal Px = cosUcosO - sinUsinO * cosI;
  const CompactReal Py = cosUsinO + sinUcosO * cosI;
  const CompactReal Pz = sinU * sinI;
  const CompactReal Qx = -sinUcosO - cosUsinO * cosI;  // (-sinU) cosO is -(sinU cosO), exactly
  const CompactReal Qy = -sinUsinO + cosUcosO * cosI;
  const CompactReal Qz = cosU * sinI;

  // sqrt(mu / p), p the semi-latus rectum.
  if (!known) {
    shapeTerms.k = ValueOf(Sqrt(MU / (oneLessE2 * a)));
    KeepShapeTerms(ValueOf(a), ValueOf(e), shapeTerms);
  }
  const CompactReal k = shapeTerms.k;
  const CompactReal vr = k * e * sinV;
  const CompactReal vt = (e * cosV + 1) * k;

  position[1] = ValueOf(r * Px);
  position[2] = ValueOf(r * Py);
  position[3] = ValueOf(r * Pz);
  velocity[1] = ValueOf(vr * Px + vt * Qx);
  velocity[2] = ValueOf(vr * Py + vt * Qy);
  velocity[3] = ValueOf(vr * Pz + vt * Qz);
}

// Steps 3 to 5 of ElementsToState, written out once more rather than shared: a function that
// both called would change the conversion's native code, the report's run with it.
void AnomaliesOfMean(Real e, Real M, Real& E, Real& v) {
  E = SolveKeplerNewton(e, ValueOf(DEG_TO_RAD * CompactReal{M}));
  CompactReal s;
  CompactReal c;
  SinCos(E, ValueIn(s), ValueIn(c));
  const CompactReal sinV = Sqrt(1 - CompactReal{e} * e) * s / (1 - CompactReal{e} * c);
  const CompactReal cosV = (c - e) / (1 - CompactReal{e} * c);
  v = ValueOf(CompactReal{ArcTan(ValueOf((sinV * c - cosV * s) / (cosV * c + sinV * s)))} + E);
}
