/*
 * Computes reference values for the tests: elements to state and back, with the inputs widened to
 * quad before any arithmetic, and the spacing of extended reals as a yardstick for differences.
 * The functions keep no state of their own.
 */
#include "orbit/quad_reference.hpp"

#include "orbit/constants.hpp"

namespace {

QuadVec3 Cross(const QuadVec3& p, const QuadVec3& q) {
  return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
}

Quad Dot(const QuadVec3& p, const QuadVec3& q) { return p.x * q.x + p.y * q.y + p.z * q.z; }

QuadVec3 ToQuad(const Vec3& v) { return {v[1], v[2], v[3]}; }

}  // namespace

Quad LastPlace(Quad x) {
  int exponent = 0;
  frexpq(fabsq(x), &exponent);  // |x| = f 2^exponent, f in [1/2, 1)
  // An extended real has 64 significant bits: for x = 1, f is 1/2 and the exponent 1, which gives
  // 2^-63.
  return ldexpq(1, exponent - 64);
}

void QuadElementsToState(Vec3 shape, Vec3 angles, QuadVec3& position, QuadVec3& velocity) {
  const Quad mu = MU;
  const Quad degree = DEG_TO_RAD;
  const Quad a = shape[1];
  const Quad e = shape[2];
  const Quad i = degree * static_cast<Quad>(shape[3]);
  const Quad Omega = degree * static_cast<Quad>(angles[1]);
  const Quad omega = degree * static_cast<Quad>(angles[2]);
  const Quad M = degree * static_cast<Quad>(angles[3]);

  // Solves E - e sin E = M from the start E = M. The cap of 60 steps ends the loop if the last bit
  // keeps alternating and next never equals E.
  Quad E = M;
  for (int step = 0; step < 60; ++step) {
    const Quad next = E - (E - e * sinq(E) - M) / (1 - e * cosq(E));
    if (next == E) break;
    E = next;
  }
  // For M beyond one turn v may differ by whole turns, which is harmless because only sines and
  // cosines of it are used.
  const Quad v = 2 * atan2q(sqrtq(1 + e) * sinq(E / 2), sqrtq(1 - e) * cosq(E / 2));
  const Quad r = a * (1 - e * cosq(E));
  const Quad p = a * (1 - e * e);
  const Quad u = omega + v;

  // P points from the centre to the body, as u already contains v; Q is 90 degrees ahead of it in
  // the plane of motion.
  const QuadVec3 P{cosq(u) * cosq(Omega) - sinq(u) * sinq(Omega) * cosq(i),
                   cosq(u) * sinq(Omega) + sinq(u) * cosq(Omega) * cosq(i), sinq(u) * sinq(i)};
  const QuadVec3 Q{-sinq(u) * cosq(Omega) - cosq(u) * sinq(Omega) * cosq(i),
                   -sinq(u) * sinq(Omega) + cosq(u) * cosq(Omega) * cosq(i), cosq(u) * sinq(i)};
  const Quad k = sqrtq(mu / p);
  const Quad radial = k * e * sinq(v);
  const Quad transverse = k * (1 + e * cosq(v));
  position = {r * P.x, r * P.y, r * P.z};
  velocity = {radial * P.x + transverse * Q.x, radial * P.y + transverse * Q.y,
              radial * P.z + transverse * Q.z};
}

void QuadStateToElements(Vec3 position, Vec3 velocity, QuadElements& elements) {
  const Quad mu = MU;
  const QuadVec3 r = ToQuad(position);
  const QuadVec3 v = ToQuad(velocity);
  const Quad rLength = Norm(r);
  const Quad v2 = Dot(v, v);
  const Quad rv = Dot(r, v);

  const QuadVec3 h = Cross(r, v);
  const Quad hLength = Norm(h);
  // Eccentricity vector ((v^2 - mu/r) r - (r.v) v) / mu, towards the perigee.
  const Quad radialPart = v2 - mu / rLength;
  const QuadVec3 eVec{(radialPart * r.x - rv * v.x) / mu, (radialPart * r.y - rv * v.y) / mu,
                      (radialPart * r.z - rv * v.z) / mu};
  const Quad e = Norm(eVec);

  elements.a = 1 / (2 / rLength - v2 / mu);
  elements.e = e;
  // Unlike an arccosine of h.z / hLength, this keeps its accuracy near 0 and 180 degrees.
  elements.i = atan2q(hypotq(h.x, h.y), h.z);
  // h is proportional to (sin i sin Omega, -sin i cos Omega, cos i), hence the minus sign on h.y.
  elements.Omega = atan2q(h.x, -h.y);

  // Node direction n and the in-plane direction m 90 degrees ahead of it.
  const QuadVec3 n{cosq(elements.Omega), sinq(elements.Omega), 0};
  const QuadVec3 m = Cross(QuadVec3{h.x / hLength, h.y / hLength, h.z / hLength}, n);
  elements.omega = atan2q(Dot(eVec, m), Dot(eVec, n));
  const Quad u = atan2q(Dot(r, m), Dot(r, n));

  Quad trueAnomaly = u - elements.omega;
  // Brings the difference back into -pi..pi: u = 3 and omega = -3 give 6, which becomes about
  // -0.283.
  trueAnomaly = atan2q(sinq(trueAnomaly), cosq(trueAnomaly));
  // Both arguments omit the common divisor 1 + e cos v, which is positive for e < 1 and so leaves
  // the angle unchanged.
  const Quad E = atan2q(sqrtq(1 - e * e) * sinq(trueAnomaly), e + cosq(trueAnomaly));
  elements.M = E - e * sinq(E);
}
