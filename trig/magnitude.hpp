// The argument of Sin, Cos and ArcTan as the bits of its magnitude, its reduced argument, which
// of the sine and cosine of that the result is, and the fast values of the sine and cosine.
#pragma once

#include <cstdint>
#include <utility>

#include "real/real.hpp"
#include "trig/kernels.hpp"
#include "trig/reduction.hpp"
#include "trig/tables.hpp"
#include "trig/wide.hpp"

namespace trig {

// Exponents, biased as in the bits (REAL_EXPONENT_BIAS): below 2^-32, sin x = x - x^3/6 and
// arctan x = x - x^3/3 lie within half a unit in the last place of x (x^2/3 < 2^-65.5), and
// cos x = 1 - x^2/2 within half a unit of 1. From 2^65 on, arctan x = pi/2 - 1/x + ... lies
// within 2^-65 below pi/2, which is 0.232 units in the last place below its nearest extended
// real: the arctangent rounds to that.
inline constexpr int TINY = REAL_EXPONENT_BIAS - 32;
inline constexpr int ARC_TAN_HUGE = REAL_EXPONENT_BIAS + 65;
inline constexpr int NOT_FINITE = REAL_EXPONENT_MASK;

// The magnitude of x, as its mantissa and exponent, its sign, and the sign and exponent word
// they came from.
struct Magnitude {
  Limb mantissa;
  int biased;  // the exponent plus REAL_EXPONENT_BIAS
  bool negative;
  unsigned signExponent;
};

inline Magnitude MagnitudeOf(Real x) {
  const RealBits bits = BitsOfReal(x);
  return {bits.mantissa, bits.signExponent & REAL_EXPONENT_MASK,
          (bits.signExponent & REAL_SIGN_BIT) != 0, bits.signExponent};
}

// Invalid: whether x is infinite, a NaN, or no extended real at all (a bit pattern without its
// leading mantissa bit, which the processor takes for an invalid operand, and whose exponent
// BitsOfReal gives as all ones).
inline bool Invalid(const Magnitude& x) { return x.biased == NOT_FINITE; }

// Tiny: x below 2^-32 (zeros and subnormals included) as the arithmetic gives it, the value of
// its bits: a pseudo-denormal (exponent 0, leading bit set) as the normal number it denotes.
inline Real Tiny(const Magnitude& x) {
  const int biased = x.biased == 0 && (x.mantissa >> 63) != 0 ? 1 : x.biased;
  return RealFromBits(static_cast<std::uint16_t>(biased | (x.negative ? REAL_SIGN_BIT : 0)),
                      x.mantissa);
}

// ReducedOf: the reduced argument of a finite x >= 2^-32: x itself up to pi/4.
[[gnu::always_inline]] inline ReducedArgument ReducedOf(const Magnitude& x) {
  const int e = x.biased - REAL_EXPONENT_BIAS;
  if (e < -1 || (e == -1 && x.mantissa <= MantissaOf(PI_OVER_4_BELOW))) {
    const Wide r = WideOf(x.mantissa, 0);
    return {e >= FIXED_EXPONENTS ? r >> (-1 - e) : r, e, false, 0};
  }
  return ReduceArgument(x.mantissa, e);
}

// sin x for x = k pi/2 + r is sin r, cos r, -sin r, -cos r by k mod 4; cos x is sin(x + pi/2).
// Whether that is the cosine of |r|, and whether it is negative (for x > 0).
struct Choice {
  bool cosine;
  bool negative;
};

inline Choice SinChoice(const ReducedArgument& r, unsigned shift) {
  const unsigned quadrant = r.quadrant + shift;
  const unsigned cosine = quadrant & 1;
  const unsigned negative = ((quadrant >> 1) ^ ((r.negative ? 1u : 0u) & (cosine ^ 1))) & 1;
  return {cosine != 0, negative != 0};
}

// InDirectRange: whether pi/4 < x < 8, where the direct path may compute sin x and cos x
// (kernels.hpp).
inline bool InDirectRange(const Magnitude& x) {
  const int e = x.biased - REAL_EXPONENT_BIAS;
  return (e >= 0 && e <= 2) || (e == -1 && x.mantissa > MantissaOf(PI_OVER_4_BELOW));
}

// ReducedSinOrCos: the fast value of sin x (shift 0) or cos x (shift 1) of a finite x >= 2^-32,
// negated if `negative`, from the reduced argument.
[[gnu::noinline]] inline FastValue ReducedSinOrCos(Magnitude x, unsigned shift, bool negative) {
  const ReducedArgument r = ReducedOf(x);
  const Choice choice = SinChoice(r, shift);
  return SinOrCosKernel(r.r, r.exponent, choice.cosine, choice.negative != negative);
}

// FastSinOrCosOf: the same by the direct path where it serves.
[[gnu::always_inline]] inline FastValue FastSinOrCosOf(const Magnitude& x, unsigned shift,
                                                       bool negative) {
  FastValue v;
  if (InDirectRange(x) &&
      DirectSinOrCosKernel(x.mantissa, x.biased - REAL_EXPONENT_BIAS, shift != 0, negative, v))
    return v;
  return ReducedSinOrCos(x, shift, negative);
}

// ReducedSinCos: both fast values at once, the sine's with the sign of x, from the reduced
// argument.
[[gnu::always_inline]] inline void ReducedSinCos(Magnitude x, FastValue& sine, FastValue& cosine) {
  const ReducedArgument r = ReducedOf(x);
  const Choice forSin = SinChoice(r, 0);
  const Choice forCos = SinChoice(r, 1);
  const bool sinXNegative = forSin.negative != x.negative;
  // In an even quadrant sin x comes from sin|r| and cos x from cos|r|, in an odd one the other
  // way round.
  const bool even = !forSin.cosine;
  SinCosKernel(r.r, r.exponent, even ? sinXNegative : forCos.negative,
               even ? forCos.negative : sinXNegative, sine, cosine);
  if (!even) std::swap(sine, cosine);
}

// FastSinCosOf: the same by the direct path where it serves.
[[gnu::always_inline]] inline void FastSinCosOf(const Magnitude& x, FastValue& sine,
                                                FastValue& cosine) {
  if (InDirectRange(x) &&
      DirectSinCosKernel(x.mantissa, x.biased - REAL_EXPONENT_BIAS, x.negative, sine, cosine))
    return;
  ReducedSinCos(x, sine, cosine);
}

}  // namespace trig
