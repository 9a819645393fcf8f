#include "orbit/state_to_elements.hpp"

#include "orbit/constants.hpp"
#include "trig/angles.hpp"
#include "trig/trig.hpp"

namespace {

// FoldDegrees: the angle (degrees) brought into -180..180 by whole turns, adding 360 while
// below -180, then subtracting 360 while above 180; -180 and 180 stay as they are.
Real FoldDegrees(Real angle) {
  while (angle < -180) angle += 360;
  while (angle > 180) angle -= 360;
  return angle;
}

}  // namespace

void StateToElements(Vec3 position, Vec3 velocity, Vec3& shape, Vec3& angles) {
  const Real x = position[1];
  const Real y = position[2];
  const Real z = position[3];
  const Real vx = velocity[1];
  const Real vy = velocity[2];
  const Real vz = velocity[3];

  const Real r = Sqrt(x * x + y * y + z * z);
  const Real V2 = vx * vx + vy * vy + vz * vz;
  const Real q = MU / r;
  const Real h = V2 - q * 2;  // twice the energy

  // Angular momentum c = position x velocity.
  const Real c1 = y * vz - z * vy;
  const Real c2 = z * vx - x * vz;
  const Real c3 = x * vy - y * vx;
  const Real c = Sqrt(c1 * c1 + c2 * c2 + c3 * c3);

  // Laplace vector f = -q position + velocity x c, of length e MU, towards the perigee.
  const Real f1 = (-q) * x + vy * c3 - vz * c2;
  const Real f2 = (-q) * y + vz * c1 - vx * c3;
  const Real f3 = (-q) * z + vx * c2 - vy * c1;
  const Real f = Sqrt(f1 * f1 + f2 * f2 + f3 * f3);

  const Real a = (-MU) / h;
  const Real e = f / MU;

  const Real cosI = c3 / c;
  // The absolute value keeps a rounded radicand from going negative.
  Real sinI = Sqrt(Abs(1 - cosI * cosI));
  Real i;
  if (sinI < MIN_SIN_INCL) {
    sinI = MIN_SIN_INCL;
    i = 0;
  } else {
    i = ArcTan2(sinI, cosI);
  }

  // c sin i once: the software kind's compiler cannot see through its operations' slow paths
  // to find it twice, as the hardware kind's does.
  const Real cSinI = c * sinI;
  const Real sinO = c1 / cSinI;
  const Real cosO = (-c2) / cSinI;
  const Real Omega = ArcTan2(sinO, cosO);

  const Real sinW = f3 / (f * sinI);
  const Real cosW = (f1 / f) * cosO + (f2 / f) * sinO;
  const Real omega = ArcTan2(sinW, cosW);

  // Argument of latitude.
  const Real w = 1 / r;
  const Real sinU = (w * z) / sinI;
  const Real cosU = (w * x) * cosO + (w * y) * sinO;

  // True anomaly v = u - omega.
  const Real sinV = sinU * cosW - cosU * sinW;
  const Real cosV = cosU * cosW + sinU * sinW;
  const Real v = ArcTan2(sinV, cosV);

  // Eccentric anomaly: the ratio is tan(E - v), as in ElementsToState.
  const Real g = 1 / (e * cosV + 1);
  const Real sinE = Sqrt(1 - e * e) * sinV * g;
  const Real cosE = (cosV + e) * g;
  const Real E = ArcTan((sinE * cosV - cosE * sinV) / (cosE * cosV + sinE * sinV)) + v;

  const Real M = E - e * sinE;

  shape[1] = a;
  shape[2] = e;
  shape[3] = RAD_TO_DEG * i;
  angles[1] = FoldDegrees(RAD_TO_DEG * Omega);
  angles[2] = FoldDegrees(RAD_TO_DEG * omega);
  angles[3] = FoldDegrees(RAD_TO_DEG * M);
}
