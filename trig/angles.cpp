/*
 * Computes a point's angle from ArcTan(y / x), adding PI when x is negative.
 */
#include "trig/angles.hpp"

#include "trig/trig.hpp"

Real ArcTan2(Real y, Real x) {
  if (x == 0) return y > 0 ? HALF_PI : MINUS_HALF_PI;
  const Real t = ArcTan(y / x);
  return x > 0 ? t : t + PI;
}
