// The fast kernels: sine and cosine of a reduced argument and the arctangent, each as an
// unevaluated sum hi + lo within a proven relative bound, for the rounding test.
#pragma once

#include "trig/exact_arithmetic.hpp"

// The bounds of |value - exact| / |hi|, derived beside each kernel, with a margin of at least
// 2^-80 over the derivation for the rounding of the test itself.
inline constexpr Real SIN_KERNEL_ERROR = 0x1p-76L;
inline constexpr Real COS_KERNEL_ERROR = 0x1p-77L;
inline constexpr Real ARC_TAN_KERNEL_ERROR = 0x1p-76L;

// SinKernel, CosKernel: given a = a.hi + a.lo with 0 < a <= pi/4 (1 + 2^-40) and |a.lo| below
// one unit in the last place of a.hi, return sin a and cos a as hi + lo, |lo| <= ulp(hi)/2.
RealPair SinKernel(RealPair a);
RealPair CosKernel(RealPair a);

// SinCosKernel: both at once.
void SinCosKernel(RealPair a, RealPair& sine, RealPair& cosine);

// ArcTanKernel: given 2^-32 <= a < 2^65, returns atan a as hi + lo, |lo| <= ulp(hi)/2.
RealPair ArcTanKernel(Real a);
