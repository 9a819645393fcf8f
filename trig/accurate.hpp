// The accurate path: sine, cosine and arctangent in fixed point on a ladder of precisions, 4
// fraction limbs (256 bits), then 8, 16, 32 and 64, each value within a proven number of units
// of its last limb, each rung taken only when the one below cannot settle the rounding. The
// exact sine, cosine or arctangent of a nonzero extended real is transcendental (Lindemann),
// never the midpoint between two extended reals, so a high enough precision settles every
// argument; the ladder's rungs settle every value that lies farther than 2^-502 (the second
// rung) and 2^-4086 (the last) from a midpoint, and the result is then correctly rounded. No
// finite argument is known to come within 2^-502 of one, let alone 2^-4086: heuristically a
// value lies within 2^-502 with a chance of 2^-502 over its unit in the last place, at most
// 2^-362 since no value that comes here is below 2^-76 (the closest approach to a multiple of
// pi), and over the 2^78 finite extended reals that is less than 2^-280 arguments; for the
// last rung less than 2^-3860. Should the last rung fail, its value is rounded as it stands.
#pragma once

#include <array>

#include "trig/fixed_point.hpp"
#include "trig/kernels.hpp"

namespace trig {

// The precisions of the ladder, in limbs of 64 bits (the integer limb and the fraction's).
inline constexpr int LADDER_LIMBS[] = {5, 9, 17, 33, 65};
inline constexpr int LADDER_RUNGS = 5;
inline constexpr int TOP_LIMBS = LADDER_LIMBS[LADDER_RUNGS - 1];
static_assert(TOP_LIMBS <= HALF_PI_LIMB_COUNT, "pi/2 must cover the last rung");

// The bounds, in units of the last limb, of the values below at every precision of the ladder
// (their derivations are beside the code, in accurate.cpp; tools/trig_error_bounds computes
// them again).
inline constexpr Limb SIN_COS_VALUE_ERROR = 32;
inline constexpr Limb ARC_TAN_VALUE_ERROR = 512;

// 1/n! for n = 0..RECIPROCAL_FACTORIAL_COUNT - 1 in fixed point of RECIPROCAL_FACTORIAL_LIMBS
// limbs, below the exact values by less than a unit: the coefficients of the Taylor series of
// the sine and cosine up to that precision (beyond it the series divides by (2k+1)(2k+2)).
inline constexpr int RECIPROCAL_FACTORIAL_LIMBS = 9;
inline constexpr int RECIPROCAL_FACTORIAL_COUNT = 100;
extern const std::array<Fixed<RECIPROCAL_FACTORIAL_LIMBS>, RECIPROCAL_FACTORIAL_COUNT>
    RECIPROCAL_FACTORIALS;

// HornerSteps: the number K of Horner steps of the sine's and cosine's series on N limbs: for
// 0 <= r <= 0.8 the first dropped Taylor term, r^(2K+2)/(2K+2)! for the cosine and
// r^(2K+3)/(2K+3)! for the sine, stays below a quarter unit.
template <int N>
constexpr int HornerSteps() {
  long double quarterUnit = 0.25L;
  for (int k = 1; k < N; ++k) quarterUnit *= 0x1p-64L;
  long double term = 1;  // 0.8^n / n!
  int n = 0;
  while (term >= quarterUnit) {
    ++n;
    term *= 0.8L / n;
  }
  return (n + 1) / 2;
}

// SinValue, CosValue: given a finite x > 0, sin x and cos x in fixed point, within
// SIN_COS_VALUE_ERROR units. N is a precision of the ladder.
template <int N>
SignedFixed<N> SinValue(Real x);
template <int N>
SignedFixed<N> CosValue(Real x);

// ArcTanValue: given 2^-32 <= a < 2^65 and its fast value, atan a in fixed point, within
// ARC_TAN_VALUE_ERROR units. N is a precision of the ladder.
template <int N>
Fixed<N> ArcTanValue(Real a, const FastValue& approximation);

// The result of the ladder: the value rounded, the precision of the last rung taken, and
// whether that rung settled the rounding (it does unless the value lies within 2^-4000 of a
// midpoint, or the bounds are inflated).
struct LadderResult {
  Real rounded;
  int limbs;
  bool settled;
};

// SinOnLadder, CosOnLadder: given a finite x > 0, sin x and cos x rounded by the ladder, each
// rung's bound taken 2^inflation times (inflation >= 0; 0 in the program, more in the tests
// that make the rungs fail).
LadderResult SinOnLadder(Real x, int inflation);
LadderResult CosOnLadder(Real x, int inflation);

// ArcTanOnLadder: the same for atan a, given 2^-32 <= a < 2^65 and its fast value.
LadderResult ArcTanOnLadder(Real a, const FastValue& approximation, int inflation);

// AccurateSin, AccurateCos: given the mantissa m (top bit set) and exponent e of a finite
// x = m 2^(e-63) > 0, sin x and cos x correctly rounded. (No extended real is passed: a call
// from the end of Sin or Cos then leaves their argument in place.)
Real AccurateSin(Limb m, int e);
Real AccurateCos(Limb m, int e);

// AccurateArcTan: given the mantissa m and exponent e of 2^-32 <= a < 2^65 and its fast value,
// atan a correctly rounded.
Real AccurateArcTan(Limb m, int e, const FastValue& approximation);

}  // namespace trig
