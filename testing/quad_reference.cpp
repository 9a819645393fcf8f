/*
 * Converts between Keplerian elements and Cartesian position and velocity in quad precision, for
 * elliptic two-body orbits. TwoBodyState solves Kepler's equation, turns the result into the true
 * anomaly and rotates the in-plane state into the reference frame; TwoBodyElements goes the other
 * way by vector geometry. Both work in radians, so ElementsOf scales angles given in degrees
 * first.
 */
#include "testing/quad_reference.hpp"

namespace {

QuadVec3 Cross(const QuadVec3& p, const QuadVec3& q) {
  return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
}

Quad Dot(const QuadVec3& p, const QuadVec3& q) { return p.x * q.x + p.y * q.y + p.z * q.z; }

constexpr int NEWTON_STEPS = 100;

}  // namespace

// Parses straight to quad, so a constant such as 0.85 is not first rounded to double.
Quad QuadDecimal(const char* text) { return strtoflt128(text, nullptr); }

Quad KeplerRoot(Quad e, Quad M) {
  const Quad lean = QuadDecimal("0.85") * e;
  // The root differs from M by e sin E, which has the sign of sin M, so the start leans that way:
  // e = 0.1, M = 1 starts at 1.085, near the root 1.0886.
  Quad E = sinq(M) < 0 ? M - lean : M + lean;
  for (int n = 0; n < NEWTON_STEPS; ++n) {
    // For e < 1 the divisor is at least 1 - e, so it stays positive.
    const Quad step = (E - e * sinq(E) - M) / (1 - e * cosq(E));
    E -= step;
    // Quadratic convergence: a step this small leaves the last bits of the quad alone.
    if (fabsq(step) <= ldexpq(fabsq(E), -110)) break;
  }
  return E;
}

// The half-angle form with atan2q needs no division at E = pi and keeps v in the same half turn as
// E.
Quad TrueAnomaly(Quad e, Quad E) {
  return 2 * atan2q(sqrtq(1 + e) * sinq(E / 2), sqrtq(1 - e) * cosq(E / 2));
}

void TwoBodyState(const QuadElements& elements, Quad mu, QuadVec3& position, QuadVec3& velocity) {
  const Quad e = elements.e;
  const Quad E = KeplerRoot(e, elements.M);
  const Quad v = TrueAnomaly(e, E);
  const Quad r = elements.a * (1 - e * cosq(E));
  const Quad p = elements.a * (1 - e * e);  // semi-latus rectum
  const Quad speedScale = sqrtq(mu / p);

  // In the orbit plane: along the perigee direction and 90 degrees ahead of it.
  const Quad alongPerigee = r * cosq(v);
  const Quad ahead = r * sinq(v);
  const Quad speedAlongPerigee = -speedScale * sinq(v);
  const Quad speedAhead = speedScale * (e + cosq(v));

  // The two in-plane axes in the reference frame.
  const Quad cosNode = cosq(elements.Omega), sinNode = sinq(elements.Omega);
  const Quad cosPerigee = cosq(elements.omega), sinPerigee = sinq(elements.omega);
  const Quad cosI = cosq(elements.i), sinI = sinq(elements.i);
  const QuadVec3 toPerigee{cosNode * cosPerigee - sinNode * sinPerigee * cosI,
                           sinNode * cosPerigee + cosNode * sinPerigee * cosI, sinPerigee * sinI};
  const QuadVec3 toAhead{-cosNode * sinPerigee - sinNode * cosPerigee * cosI,
                         -sinNode * sinPerigee + cosNode * cosPerigee * cosI, cosPerigee * sinI};
  position = {alongPerigee * toPerigee.x + ahead * toAhead.x,
              alongPerigee * toPerigee.y + ahead * toAhead.y,
              alongPerigee * toPerigee.z + ahead * toAhead.z};
  velocity = {speedAlongPerigee * toPerigee.x + speedAhead * toAhead.x,
              speedAlongPerigee * toPerigee.y + speedAhead * toAhead.y,
              speedAlongPerigee * toPerigee.z + speedAhead * toAhead.z};
}

QuadElements TwoBodyElements(const QuadVec3& position, const QuadVec3& velocity, Quad mu) {
  const QuadVec3& r = position;
  const QuadVec3& v = velocity;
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

  QuadElements elements;
  // From the energy equation: with mu = 1, r = 1 and v2 = 1 this gives a = 1. At escape speed the
  // divisor is zero.
  elements.a = 1 / (2 / rLength - v2 / mu);
  elements.e = e;
  elements.i = atan2q(hypotq(h.x, h.y), h.z);
  // h points along (sin i sin Omega, -sin i cos Omega, cos i), hence the swapped, negated
  // arguments. In an equatorial orbit both vanish and the signs of the zeros decide the node.
  elements.Omega = atan2q(h.x, -h.y);

  // Node direction n and the in-plane direction m 90 degrees ahead of it.
  const QuadVec3 n{cosq(elements.Omega), sinq(elements.Omega), 0};
  const QuadVec3 m = Cross(QuadVec3{h.x / hLength, h.y / hLength, h.z / hLength}, n);
  elements.omega = atan2q(Dot(eVec, m), Dot(eVec, n));
  const Quad u = atan2q(Dot(r, m), Dot(r, n));

  Quad trueAnomaly = u - elements.omega;
  // Wraps the difference into -pi to pi: 3 - (-3) = 6 becomes about -0.283.
  trueAnomaly = atan2q(sinq(trueAnomaly), cosq(trueAnomaly));
  const Quad E = atan2q(sqrtq(1 - e * e) * sinq(trueAnomaly), e + cosq(trueAnomaly));
  elements.M = E - e * sinq(E);
  return elements;
}

// The factor 86400 requires mu in units per second squared.
Quad RevolutionsPerDay(Quad a, Quad mu) { return sqrtq(mu / (a * a * a)) * 86400 / (2 * QUAD_PI); }

QuadElements ElementsOf(const Vec3& shape, const Vec3& angles, Quad radiansPerDegree) {
  return {ToQuad(shape[1]),
          ToQuad(shape[2]),
          radiansPerDegree * ToQuad(shape[3]),
          radiansPerDegree * ToQuad(angles[1]),
          radiansPerDegree * ToQuad(angles[2]),
          radiansPerDegree * ToQuad(angles[3])};
}

Quad LastPlace(Quad x) {
  int exponent = 0;
  frexpq(fabsq(x), &exponent);  // |x| = f 2^exponent, f in [1/2, 1)
  // Spacing of numbers with a 64-bit significand at x: for x = 1 the exponent is 1, giving 2^-63.
  return ldexpq(1, exponent - 64);
}
