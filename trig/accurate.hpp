// The accurate path: sine, cosine and arctangent in fixed point of 4 fraction limbs (256 bits),
// then of 8 should that not settle the rounding, each value within a proven number of units of
// its last limb. Its results are correctly rounded unless the exact value lies within 2^-500 of
// a midpoint between two extended reals. Heuristically a value lies that close with a chance of
// 2^-500 over its unit in the last place, at most 2^-360 since no value that comes here is
// below 2^-76 (the closest approach to a multiple of pi); over the 2^78 finite extended reals
// that is less than 2^-280 arguments.
#pragma once

#include <array>

#include "trig/fixed_point.hpp"
#include "trig/kernels.hpp"

namespace trig {

// The bounds, in units of the last limb, of the values below.
inline constexpr Limb SIN_COS_VALUE_ERROR = 32;
inline constexpr Limb ARC_TAN_VALUE_ERROR = 512;

// 1/n! for n = 0..RECIPROCAL_FACTORIAL_COUNT - 1 in fixed point of 9 limbs, below the exact
// values by less than a unit: the coefficients of the Taylor series of the sine and cosine.
inline constexpr int RECIPROCAL_FACTORIAL_COUNT = 100;
extern const std::array<Fixed<9>, RECIPROCAL_FACTORIAL_COUNT> RECIPROCAL_FACTORIALS;

// SinValue, CosValue: given a finite x > 0, sin x and cos x in fixed point. N = 5 or 9.
template <int N>
SignedFixed<N> SinValue(Real x);
template <int N>
SignedFixed<N> CosValue(Real x);

// ArcTanValue: given 2^-32 <= a < 2^65 and its fast value, atan a in fixed point. N = 5 or 9.
template <int N>
Fixed<N> ArcTanValue(Real a, const FastValue& approximation);

// AccurateSin, AccurateCos: given the mantissa m (top bit set) and exponent e of a finite
// x = m 2^(e-63) > 0, sin x and cos x correctly rounded. (No extended real is passed: a call
// from the end of Sin or Cos then leaves their argument in place.)
Real AccurateSin(Limb m, int e);
Real AccurateCos(Limb m, int e);

// AccurateArcTan: given the mantissa m and exponent e of 2^-32 <= a < 2^65 and its fast value,
// atan a correctly rounded.
Real AccurateArcTan(Limb m, int e, const FastValue& approximation);

}  // namespace trig
