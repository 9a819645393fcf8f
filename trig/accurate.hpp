// The accurate path: sine, cosine and arctangent in fixed point of 4 fraction limbs (256 bits),
// then of 8 should that not settle the rounding, each value within a proven number of units of
// its last limb. Its results are correctly rounded unless the exact value lies within 2^-500 of
// a midpoint between two extended reals. Heuristically a value lies that close with a chance of
// 2^-500 over its unit in the last place, at most 2^-360 since no value that comes here is
// below 2^-76 (the closest approach to a multiple of pi); over the 2^78 finite extended reals
// that is less than 2^-280 arguments.
#pragma once

#include "trig/exact_arithmetic.hpp"
#include "trig/fixed_point.hpp"

// The bounds, in units of the last limb, of the values below.
inline constexpr Limb SIN_COS_VALUE_ERROR = 16;
inline constexpr Limb ARC_TAN_VALUE_ERROR = 256;

// SinValue, CosValue: given a finite x > 0, sin x and cos x in fixed point. N = 5 or 9.
template <int N>
SignedFixed<N> SinValue(Real x);
template <int N>
SignedFixed<N> CosValue(Real x);

// ArcTanValue: given 2^-32 <= a < 2^65 and an approximation of atan a within 2^-60, atan a in
// fixed point. N = 5 or 9.
template <int N>
Fixed<N> ArcTanValue(Real a, RealPair approximation);

// AccurateSin, AccurateCos: given a finite x > 0, sin x and cos x correctly rounded.
Real AccurateSin(Real x);
Real AccurateCos(Real x);

// AccurateArcTan: given 2^-32 <= a < 2^65 and an approximation of atan a within 2^-60, atan a
// correctly rounded.
Real AccurateArcTan(Real a, RealPair approximation);
