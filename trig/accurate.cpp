/*
 * Turns the ladder's templates into plain functions: the Accurate functions rebuild the argument
 * from its mantissa and exponent and call the OnLadder ones, which hand a rung object to Climb;
 * the Value functions give the first rung's unrounded numbers.
 */
#include "trig/accurate.hpp"

#include "trig/ladder.hpp"

namespace trig {

// constinit makes the compiler evaluate the table, so it is ready before any dynamic
// initialisation runs.
constinit const Factorials RECIPROCAL_FACTORIALS = FACTORIALS;

SignedFixed<FIRST_LIMBS> SinValue(Real x) { return SinOfQuadrant(TableRung<FIRST_LIMBS>{}, x, 0); }

// The 1 moves the sine one quadrant on: cos x = sin(x + pi/2).
SignedFixed<FIRST_LIMBS> CosValue(Real x) { return SinOfQuadrant(TableRung<FIRST_LIMBS>{}, x, 1); }

Fixed<FIRST_LIMBS> ArcTanValue(Real a, const FastValue& approximation) {
  return ArcTanValue(TableRung<FIRST_LIMBS>{}, a, approximation);
}

namespace {

// The first rung rounds the value of its precision; when it cannot settle the rounding, the
// run-time rung climbs on (long_rungs.cpp).
template <typename Function>
LadderResult Climb(const Function& f, int inflation) {
  Real rounded = 0;
  if (f.Round(TableRung<FIRST_LIMBS>{}, inflation, rounded)) return {rounded, FIRST_LIMBS};
  // Only the inflation is passed on, so nothing computed on the first rung is reused.
  return f.ClimbLongRungs(inflation);
}

}  // namespace

LadderResult SinOnLadder(Real x, int inflation) { return Climb(SinRung{x, 0}, inflation); }

LadderResult CosOnLadder(Real x, int inflation) { return Climb(SinRung{x, 1}, inflation); }

LadderResult ArcTanOnLadder(Real a, const FastValue& approximation, int inflation) {
  return Climb(ArcTanRung{a, approximation}, inflation);
}

// Inflation 0 multiplies each bound by 2^0 = 1, leaving it as proven.
Real AccurateSin(Limb m, int e) { return SinOnLadder(RealFromMantissa(m, e), 0).rounded; }

Real AccurateCos(Limb m, int e) { return CosOnLadder(RealFromMantissa(m, e), 0).rounded; }

Real AccurateArcTan(Limb m, int e, const FastValue& approximation) {
  return ArcTanOnLadder(RealFromMantissa(m, e), approximation, 0).rounded;
}

}  // namespace trig
