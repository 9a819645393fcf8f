// The program's sine, cosine and arctangent of extended reals, correctly rounded: each result
// is the extended real nearest to the exact value (ties cannot occur), as MPFR's mpfr_sin,
// mpfr_cos and mpfr_atan give it at 64 bits with MPFR_RNDN, for every finite argument, on
// every platform whose long double is the x87 format. No finite argument raises division by
// zero, overflow or an invalid operation; an infinite argument of Sin or Cos raises invalid and
// gives NaN, as the C library's do. Every other special operand gives what the x87's own
// arithmetic gives for it: a quiet NaN passes its payload on, a signaling NaN raises invalid and
// gives its payload quieted, an encoding that the arithmetic refuses (an unnormal, a
// pseudo-infinity, a pseudo-NaN) raises invalid and gives the default NaN, and a pseudo-denormal
// is the number it denotes.
// SinCos and ArcTan keep the results of recent arguments, one memo per thread, and give them
// again to an argument met again (trig/memo.hpp).
#pragma once

#include "real/real.hpp"

// Sin: given x (rad), returns sin x; sin(-0) = -0.
Real Sin(Real x);

// Cos: given x (rad), returns cos x.
Real Cos(Real x);

// SinCos: given x (rad), returns sin x and cos x, bit for bit those of Sin and Cos, with the
// argument reduced once for both.
void SinCos(Real x, Real& sinX, Real& cosX);

// ArcTan: given x, returns arctan x (rad) in [-pi/2, pi/2]; arctan(-0) = -0, arctan(+-inf) is
// +-pi/2 rounded.
Real ArcTan(Real x);
