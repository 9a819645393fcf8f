// Test support: MPFR as the reference of the program's sine, cosine and arctangent, and the
// number theory of their hard arguments: how close an extended real comes to a multiple of
// pi/2, and how close a function value comes to a midpoint between two extended reals.
//
//   EXPECT_TRUE(SameReal(Sin(x), Reference(TrigFunction::SIN, x)));
//   std::vector<ClosestApproach> found = ClosestApproaches(0, 19);
//
// The functions may be called from several threads at once (MPFR keeps its caches per thread).
#pragma once

#include <mpfr.h>

#include <string>
#include <vector>

#include "real/real.hpp"

enum class TrigFunction { SIN, COS, ARC_TAN };

// SetMpfr: v = x exactly (v has 64 bits or more), from the fields of x; a NaN (or an encoding
// the x87 refuses) is MPFR's NaN.
void SetMpfr(mpfr_ptr v, Real x);

// RealOfMpfr: v rounded to an extended real once, in the direction `rounding` (to nearest with
// ties to even by default), to the subnormal grid below the normal range; beyond the largest
// finite value an infinity.
Real RealOfMpfr(mpfr_srcptr v, mpfr_rnd_t rounding = MPFR_RNDN);

// Reference: f(x) correctly rounded to nearest at 64 bits (mpfr_sin, mpfr_cos, mpfr_atan).
Real Reference(TrigFunction f, Real x);

// MidpointDistance: the distance of the exact f(x) from the nearest midpoint between two
// extended reals, in units in the last place of f(x) (0 to 0.5), as a base-2 logarithm.
double MidpointDistance(TrigFunction f, Real x);

// Disagreements: which of the program's Sin, Cos and ArcTan at x differ from the reference,
// and whether SinCos differs from Sin and Cos; 0 when all agree. Bits: 1 Sin, 2 Cos, 4 ArcTan,
// 8 SinCos.
unsigned Disagreements(Real x);

// Neighbours: the `below` extended reals below x (towards zero), x, and the `above` above it.
std::vector<Real> Neighbours(Real x, int below, int above);

// NearestMultipleOfPi: the extended real nearest to k pi / divisor.
Real NearestMultipleOfPi(Real k, unsigned long divisor);

// SameReal: the same bits (so -0 differs from +0, and NaNs of the same payload agree).
bool SameReal(Real a, Real b);

// HexText: x as its sign and exponent word and mantissa, for messages: "3FFF:C90FDAA22168C235".
std::string HexText(Real x);

// The closest approach of the extended reals of one exponent e (2^e <= x < 2^(e+1)) to the
// multiples of pi/2: lowerBound is the distance no x of the binade comes below, from the
// continued fraction of frac(2^(e-63) 2/pi); x is the closest one found, at `distance`. Both as
// base-2 logarithms of |x - k pi/2|.
struct ClosestApproach {
  int exponent;
  double lowerBound;
  Real x;
  double distance;
};

// ClosestApproaches: those of the exponents first to last, 0 <= first <= last <= 16383.
std::vector<ClosestApproach> ClosestApproaches(int first, int last);
