#include "orbit/state_to_elements.hpp"

#include "orbit/constants.hpp"
#include "real/compact_real.hpp"
#include "trig/angles.hpp"
#include "trig/trig.hpp"

// In CompactReal: some hundred operations a conversion and some fifty conversions a run, beside
// the arctangents, which take the time (real/compact_real.hpp).

namespace {

// FoldDegrees: the angle (degrees) brought into -180..180 by whole turns, adding 360 while
// below -180, then subtracting 360 while above 180; -180 and 180 stay as they are.
[[gnu::always_inline]] inline CompactReal FoldDegrees(CompactReal angle) {
  while (angle < -180) angle = angle + 360;
  while (angle > 180) angle = angle - 360;
  return angle;
}

}  // namespace

void StateToElements(Vec3 position, Vec3 velocity, Vec3& shape, Vec3& angles) {
  const CompactReal x = position[1];
  const CompactReal y = position[2];
  const CompactReal z = position[3];
  const CompactReal vx = velocity[1];
  const CompactReal vy = velocity[2];
  const CompactReal vz = velocity[3];

  const CompactReal r = Sqrt(x * x + y * y + z * z);
  const CompactReal V2 = vx * vx + vy * vy + vz * vz;
  const CompactReal q = MU / r;
  const CompactReal h = V2 - q * 2;  // twice the energy

  // Angular momentum c = position x velocity.
  const CompactReal c1 = y * vz - z * vy;
  const CompactReal c2 = z * vx - x * vz;
  const CompactReal c3 = x * vy - y * vx;
  const CompactReal c = Sqrt(c1 * c1 + c2 * c2 + c3 * c3);

  // Laplace vector f = -q position + velocity x c, of length e MU, towards the perigee.
  const CompactReal f1 = (-q) * x + vy * c3 - vz * c2;
  const CompactReal f2 = (-q) * y + vz * c1 - vx * c3;
  const CompactReal f3 = (-q) * z + vx * c2 - vy * c1;
  const CompactReal f = Sqrt(f1 * f1 + f2 * f2 + f3 * f3);

  const CompactReal a = (-MU) / h;
  const CompactReal e = f / MU;

  const CompactReal cosI = c3 / c;
  // The absolute value keeps a rounded radicand from going negative.
  CompactReal sinI = Sqrt(Abs(1 - cosI * cosI));
  CompactReal i;
  if (sinI < MIN_SIN_INCL) {
    sinI = MIN_SIN_INCL;
    i = 0;
  } else {
    i = ArcTan2(ValueOf(sinI), ValueOf(cosI));
  }

  // c sin i once: the software kind's compiler cannot see through its operations' slow paths
  // to find it twice, as the hardware kind's does.
  const CompactReal cSinI = c * sinI;
  const CompactReal sinO = c1 / cSinI;
  const CompactReal cosO = (-c2) / cSinI;
  const CompactReal Omega = ArcTan2(ValueOf(sinO), ValueOf(cosO));

  const CompactReal sinW = f3 / (f * sinI);
  const CompactReal cosW = (f1 / f) * cosO + (f2 / f) * sinO;
  const CompactReal omega = ArcTan2(ValueOf(sinW), ValueOf(cosW));

  // Argument of latitude.
  const CompactReal w = 1 / r;
  const CompactReal sinU = (w * z) / sinI;
  const CompactReal cosU = (w * x) * cosO + (w * y) * sinO;

  // True anomaly v = u - omega.
  const CompactReal sinV = sinU * cosW - cosU * sinW;
  const CompactReal cosV = cosU * cosW + sinU * sinW;
  const CompactReal v = ArcTan2(ValueOf(sinV), ValueOf(cosV));

  // Eccentric anomaly: the ratio is tan(E - v), as in ElementsToState.
  const CompactReal g = 1 / (e * cosV + 1);
  const CompactReal sinE = Sqrt(1 - e * e) * sinV * g;
  const CompactReal cosE = (cosV + e) * g;
  const CompactReal E =
      CompactReal{ArcTan(ValueOf((sinE * cosV - cosE * sinV) / (cosE * cosV + sinE * sinV)))} + v;

  const CompactReal M = E - e * sinE;

  shape[1] = ValueOf(a);
  shape[2] = ValueOf(e);
  shape[3] = ValueOf(RAD_TO_DEG * i);
  angles[1] = ValueOf(FoldDegrees(RAD_TO_DEG * Omega));
  angles[2] = ValueOf(FoldDegrees(RAD_TO_DEG * omega));
  angles[3] = ValueOf(FoldDegrees(RAD_TO_DEG * M));
}
