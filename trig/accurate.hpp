// The accurate path: sine, cosine and arctangent in fixed point on a ladder of precisions. The
// first rung computes on 4 fraction limbs (256 bits; compiled, on Fixed<5>, with the constants of
// the tables); above it the run-time rung computes on 8 fraction limbs, then 16, 32 and on, the
// count doubling without end (on LongFixed, with its constants computed at its precision:
// long_constants.hpp). Each value is within a proven number of units of its last limb, and the
// ladder climbs only while the rung below cannot settle the rounding. The result is correctly
// rounded for every finite argument, and the climb ends for every one: the exact sine, cosine
// or arctangent of a nonzero extended real is transcendental (Lindemann), never the midpoint
// between two extended reals, so it lies some distance from the nearest midpoint, and a rung
// whose bound is below that distance settles it; the bounds shrink by 2^-64 a limb. The first
// rung settles every value that lies farther than 2^-248 from a midpoint (its bounds of 32 and
// 128 units of 2^-256). No finite argument is known to come that close: heuristically a value
// lies within 2^-248 of one with a chance of 2^-248 over its unit in the last place, at most
// 2^-108 since no value that comes here is below 2^-76 (the closest approach to a multiple of
// pi), and over the 2^78 finite magnitudes and the three functions that is less than 2^-28
// arguments; the hard cases of trig/hard_cases_test.cpp, which the fast path cannot settle,
// all settle on the first rung. So no known argument reaches the run-time rung, and no known
// argument makes the program allocate (its numbers are the program's one allocation:
// fixed_point.hpp).
#pragma once

#include <array>

#include "trig/fixed_point.hpp"
#include "trig/kernels.hpp"
#include "trig/long_constants.hpp"
#include "trig/rung.hpp"

namespace trig {

// The precision of the ladder's first rung, in limbs of 64 bits (the integer limb and the
// fraction's), and of the run-time rung's first precision; each one above doubles the
// fraction's limbs (N limbs, then 2 N - 1).
inline constexpr int FIRST_LIMBS = 5;
inline constexpr int FIRST_LONG_LIMBS = 2 * FIRST_LIMBS - 1;
static_assert(FIRST_LIMBS <= HALF_PI_LIMB_COUNT, "pi/2 must cover the first rung");

// The bounds, in units of the last limb, of the values below (their derivations are beside the
// code, in ladder.hpp; tools/trig_error_bounds computes them again): the sine's and cosine's on
// every rung, the arctangent's on the first rung and, growing with the limbs N, on the run-time
// rung.
inline constexpr Limb SIN_COS_VALUE_ERROR = 32;
inline constexpr Limb ARC_TAN_VALUE_ERROR = 128;
constexpr Limb LongArcTanValueError(int limbs) { return 6 * static_cast<Limb>(limbs) + 64; }

// HornerStepsOf: the number K of Horner steps of the sine's and cosine's series on `limbs`
// limbs: for 0 <= r <= 0.8 the first dropped Taylor term, r^(2K+2)/(2K+2)! for the cosine and
// r^(2K+3)/(2K+3)! for the sine, stays below a quarter unit. (The term is kept as a mantissa in
// [1, 2) and a power of two, so that no precision underflows the long double.)
constexpr int HornerStepsOf(int limbs) {
  const int quarterUnit = -64 * (limbs - 1) - 2;  // its base-2 logarithm
  long double term = 1;                           // 0.8^n / n! = term 2^scale
  int scale = 0;
  int n = 0;
  while (scale >= quarterUnit) {
    ++n;
    term *= 0.8L / n;
    while (term < 1) {
      term *= 2;
      --scale;
    }
  }
  return (n + 1) / 2;
}

// 1/n! for n = 0..RECIPROCAL_FACTORIAL_COUNT - 1 on the first rung's limbs, below the exact
// values by less than a unit: the coefficients of the first rung's Taylor series of the sine
// and cosine, up to the one after the last Horner step (the run-time rung's series divide by
// (2k+1)(2k+2) instead).
inline constexpr int RECIPROCAL_FACTORIAL_COUNT = 2 * HornerStepsOf(FIRST_LIMBS) + 2;
extern const std::array<Fixed<FIRST_LIMBS>, RECIPROCAL_FACTORIAL_COUNT> RECIPROCAL_FACTORIALS;

// ArcTanDivisions: the extended divisions of the arctangent's residual on `limbs` limbs, each
// gaining 62.41 bits: (64 (N - 1) - 76)/62 + 2, enough for the 64 (N - 1) bits from
// |Q| < 2^-77.1 (ladder.hpp).
constexpr int ArcTanDivisions(int limbs) { return (64 * (limbs - 1) - 76) / 62 + 2; }

// SinValue, CosValue: given a finite x > 0, sin x and cos x in fixed point on the first rung,
// within SIN_COS_VALUE_ERROR units.
SignedFixed<FIRST_LIMBS> SinValue(Real x);
SignedFixed<FIRST_LIMBS> CosValue(Real x);

// ArcTanValue: given 2^-32 <= a < 2^65 and its fast value, atan a in fixed point on the first
// rung, within ARC_TAN_VALUE_ERROR units.
Fixed<FIRST_LIMBS> ArcTanValue(Real a, const FastValue& approximation);

// The same on the run-time rung, on the limbs of its constants: the sine and cosine within
// SIN_COS_VALUE_ERROR units, the arctangent within LongArcTanValueError(limbs).
SignedOf<LongFixed> SinValue(Real x, const LongConstants& constants);
SignedOf<LongFixed> CosValue(Real x, const LongConstants& constants);
LongFixed ArcTanValue(Real a, const FastValue& approximation, const LongConstants& constants);

// The result of the ladder: the value rounded and the precision of the rung that settled it.
struct LadderResult {
  Real rounded;
  int limbs;
};

// SinOnLadder, CosOnLadder: given a finite x > 0, sin x and cos x rounded by the ladder, each
// rung's bound taken 2^inflation times (inflation >= 0; 0 in the program, more in the tests
// that make the rungs fail: the climb goes on until 64 (N - 1) exceeds the inflation by the
// bits that the value's distance from the midpoint needs).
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
