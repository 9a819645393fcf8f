#include "orbit/elements_to_state.hpp"

#include "orbit/constants.hpp"
#include "orbit/kepler.hpp"
#include "real/compact_real.hpp"
#include "trig/trig.hpp"

void ElementsToState(Vec3 shape, Vec3 angles, Vec3& position, Vec3& velocity) {
  const Real a = shape[1];
  const Real e = shape[2];
  const Real i = shape[3];
  const Real Omega = angles[1];
  const Real omega = angles[2];
  const Real M = angles[3];

  Real sinI;
  Real cosI;
  SinCos(DEG_TO_RAD * i, sinI, cosI);

  const Real Mr = DEG_TO_RAD * M;
  const Real E = SolveKeplerNewton(e, Mr);
  Real sinE;
  Real cosE;
  SinCos(E, sinE, cosE);

  // Each repeated term once: the hardware kind's compiler finds them itself, the software
  // kind's cannot see through its operations' slow paths.
  const Real oneLessE2 = 1 - e * e;
  const Real rOverA = 1 - e * cosE;
  const Real sinV = Sqrt(oneLessE2) * sinE / rOverA;
  const Real cosV = (cosE - e) / rOverA;
  // The ratio is tan(v - E), and v - E stays within +-90 degrees below e = 0.94.
  const Real v = ArcTan((sinV * cosE - cosV * sinE) / (cosV * cosE + sinV * sinE)) + E;

  const Real u = DEG_TO_RAD * omega + v;
  Real sinU;
  Real cosU;
  SinCos(u, sinU, cosU);

  const Real OmegaR = DEG_TO_RAD * Omega;
  Real sinO;
  Real cosO;
  SinCos(OmegaR, sinO, cosO);

  const Real r = rOverA * a;

  // P towards the satellite, Q in the orbit plane 90 degrees ahead of it.
  const Real cosUcosO = cosU * cosO;
  const Real cosUsinO = cosU * sinO;
  const Real sinUcosO = sinU * cosO;
  const Real sinUsinO = sinU * sinO;
  const Real Px = cosUcosO - sinUsinO * cosI;
  const Real Py = cosUsinO + sinUcosO * cosI;
  const Real Pz = sinU * sinI;
  const Real Qx = -sinUcosO - cosUsinO * cosI;  // (-sinU) cosO is -(sinU cosO), exactly
  const Real Qy = -sinUsinO + cosUcosO * cosI;
  const Real Qz = cosU * sinI;

  // sqrt(mu / p), p the semi-latus rectum.
  const Real k = Sqrt(MU / (oneLessE2 * a));
  const Real vr = k * e * sinV;
  const Real vt = (e * cosV + 1) * k;

  position[1] = r * Px;
  position[2] = r * Py;
  position[3] = r * Pz;
  velocity[1] = vr * Px + vt * Qx;
  velocity[2] = vr * Py + vt * Qy;
  velocity[3] = vr * Pz + vt * Qz;
}

// Steps 3 to 5 of ElementsToState, written out once more rather than shared: a function that
// both called would change the conversion's code, the report's run with it. In CompactReal,
// the same operations as calls, for the page's module, which has it once per page action.
void AnomaliesOfMean(Real e, Real M, Real& E, Real& v) {
  E = SolveKeplerNewton(e, (CompactReal{DEG_TO_RAD} * M).value);
  Real sinE;
  Real cosE;
  SinCos(E, sinE, cosE);
  const CompactReal c = cosE;
  const CompactReal s = sinE;
  const CompactReal sinV = Sqrt(1 - CompactReal{e} * e) * s / (1 - CompactReal{e} * c);
  const CompactReal cosV = (c - e) / (1 - CompactReal{e} * c);
  v = (CompactReal{ArcTan(((sinV * c - cosV * s) / (cosV * c + sinV * s)).value)} + E).value;
}
