// The fast kernels: sine and cosine of a reduced argument and the arctangent, in 128-bit fixed
// point, each within a proven relative bound, and the rounding test. The kernels have internal
// linkage, so that each function of trig/trig.cpp that calls one has it inlined, its values in
// registers (the sine's or cosine's alone is forced in: left to itself, the compiler called
// part of it in Sin and Cos, its value returned through memory).
#pragma once

#include <cstdint>

#include "trig/reduction.hpp"
#include "trig/tables.hpp"
#include "trig/wide.hpp"

namespace trig {

// A value of the fast path: |f(x)| = value 2^(e - 127) within FAST_ERROR units, value with its
// top bit set, and signExponent the sign and exponent word of an extended real of exponent e
// with the sign of f(x).
struct FastValue {
  Wide value;
  unsigned signExponent;
};

constexpr unsigned SignExponentOf(int exponent, bool negative) {
  return static_cast<unsigned>(exponent + REAL_EXPONENT_BIAS) | (negative ? REAL_SIGN_BIT : 0u);
}

// The bound of every fast value, in units of its last bit. The kernels below are within a
// relative 2^-76.72 of the exact values (the sine; the cosine within 2^-78.02, the arctangent
// 2^-77.81, the sine and cosine of the direct path 2^-76.72: base-2 logarithms below), and
// 2^-76.72 (2^128 + 2^52) < 2^51.28. Roughly one value in 2^11 lies within FAST_ERROR of a
// midpoint and goes to the accurate path.
inline constexpr Limb FAST_ERROR = Limb{1} << 52;
inline constexpr double SIN_KERNEL_ERROR = -76.72;
inline constexpr double COS_KERNEL_ERROR = -78.02;
inline constexpr double ARC_TAN_KERNEL_ERROR = -77.81;
inline constexpr double DIRECT_KERNEL_ERROR = -76.72;

// RoundFast: given a fast value, sets `rounded` to the extended real nearest to it and returns
// whether every value within FAST_ERROR of it rounds there too: its bits below the 64 kept lie
// farther than FAST_ERROR from the half unit. (No other boundary matters: the next half units
// are 2^63 away, and a value just below 2^127 rounds to 2^127 from either side.)
inline bool RoundFast(const FastValue& v, Real& rounded) {
  constexpr Limb HALF = Limb{1} << 63;
  const Limb rest = LowLimb(v.value);
  const Limb mantissa = HighLimb(v.value) + (rest >> 63);
  // Rounded up to the next power of two, the mantissa wraps to 0 and the exponent grows.
  rounded = RealFromBits(static_cast<std::uint16_t>(v.signExponent + (mantissa == 0 ? 1 : 0)),
                         mantissa == 0 ? HALF : mantissa);
  return rest - (HALF - FAST_ERROR) > 2 * FAST_ERROR;
}

// The details of the kernels.
namespace kernel_parts {

// Series in z = t^2 for |t| <= 2^-8 (1 + 2^-42) (the arctangent's table point may be off the
// nearest by a little), each in units of 2^-80 on 64 bits, from w = z 2^79 <= 2^63 (1 + 2^-41),
// every product truncated (MultiplyHighLimb):
//
//   (1 - cos t) 2^80      = W - W2 (k1 - W k2)                    + [-z^4/8!, 0]
//   (1 - sin t / t) 2^80  = W/3 - W2 (k1 - W k2)                  + [-z^4/9!, 0]
//   (1 - atan t / t) 2^80 = W (2/3 - W (k1 - W (k2 - W k3)))      + [0, z^5/11]
//
// W2 = W^2 2^-64 and ki the coefficients 1/24, 1/720 (of z^2 2^80 ...) of the cosine,
// 1/120, 1/5040 of the sine, 1/5, 1/7, 1/9 of the arctangent, scaled and truncated. The rests
// are below 1.626, 0.181 and 0.091 units.
//
// W lies below w by less than 3.01 units (from the top bits of t) or 1.01 (from a square by
// SquareOf), W2 below w^2 2^-64 by less than 4.01 or 2.01. Each product's truncation is below
// a unit, each coefficient's its own (2^50/24 less k1, ...); an error inside a bracket counts
// at most half in the next product (W <= 2^63 (1 + 2^-41)), and a quarter in the last one of
// the cosine and sine (W2 <= 2^62 (1 + 2^-40)), W's and W2's errors at most 2^-18 there. So,
// against the exact values, Qc lies within (-3.19, +2.80) units, Qs within (-2.34, +1.32), Qa
// within (-3.55, +0.45) from the top bits of t (|errors| below 2^-78.32, 2^-78.77, 2^-78.17),
// and within 2.80, 1.67 and 2.22 units from a square (2^-78.51, 2^-79.26, 2^-78.85).
// (tools/trig_error_bounds follows these terms in interval arithmetic.)
inline constexpr Limb THIRD = ~Limb{0} / 3;             // floor(2^64/3)
inline constexpr Limb TWO_THIRDS = (~Limb{0} / 3) * 2;  // floor(2^65/3)

constexpr Limb Coefficient(int power, Limb denominator) {
  return static_cast<Limb>((Wide{1} << power) / denominator);
}
inline constexpr Limb COS_TAIL[] = {Coefficient(50, 24), Coefficient(35, 720)};
inline constexpr Limb SIN_TAIL[] = {Coefficient(50, 120), Coefficient(35, 5040)};
inline constexpr Limb ARC_TAN_TAIL[] = {Coefficient(50, 5), Coefficient(35, 7), Coefficient(20, 9)};

// The variables of the series of one argument t, from Z = t^2 2^128 <= 2^112 (1 + 2^-42).
struct Powers {
  Limb w;        // z 2^79
  Limb wSquare;  // w^2 2^-64
};

inline Powers PowersOf(Wide z) {
  const Limb w = (HighLimb(z) << 15) | (LowLimb(z) >> 49);
  return {w, MultiplyHighLimb(w, w)};
}

// The same for t = a 2^-128 itself, a <= 2^120 (1 + 2^-42), from its top 64 bits (below 2^64):
// w within 3 units below, its square's truncation 2 w 2^-63 and the product's.
inline Powers PowersOfTop(Wide a) {
  const auto top = static_cast<Limb>(a >> 57);
  const auto w = static_cast<Limb>((Wide{top} * top) >> 63);
  return {w, MultiplyHighLimb(w, w)};
}

// The bracket's part W2 (k1 - W (k2 - ...)).
template <std::size_t K>
Limb Tail(const Powers& p, const Limb (&k)[K]) {
  Limb sum = k[K - 1];
  for (std::size_t n = K - 1; n > 0; --n) sum = k[n - 1] - MultiplyHighLimb(p.w, sum);
  return MultiplyHighLimb(p.wSquare, sum);
}

inline Limb OneLessCos(const Powers& p) { return p.w - Tail(p, COS_TAIL); }

inline Limb OneLessSinRatio(const Powers& p) {
  return MultiplyHighLimb(p.w, THIRD) - Tail(p, SIN_TAIL);
}

inline Limb OneLessArcTanRatio(const Powers& p) {
  Limb sum = ARC_TAN_TAIL[2];
  sum = ARC_TAN_TAIL[1] - MultiplyHighLimb(p.w, sum);
  sum = ARC_TAN_TAIL[0] - MultiplyHighLimb(p.w, sum);
  return MultiplyHighLimb(p.w, TWO_THIRDS - MultiplyHighLimb(p.w, sum));
}

// a q 2^-80 for a series value q in units of 2^-80, truncated (less by under 1 + 2^-16).
inline Wide TimesSeries(Wide a, Limb q) {
  return ((Wide{HighLimb(a)} * q) + HighLimb(Wide{LowLimb(a)} * q)) >> 16;
}

// The same for a <= 2^121 and q <= 2^63, from the top 64 bits of a: less by under 2^40 + 1
// (the low 57 bits of a times q 2^-80).
inline Wide TimesSeriesSmall(Wide a, Limb q) {
  return (Wide{static_cast<Limb>(a >> 57)} * q) >> 23;
}

// a^2 in units of 2^-128 for a = r 2^(exponent - 127) < 2^-8 (0 below 2^-128), below the exact
// value by less than 1 + 3 2^-16.
inline Wide SquareOf(Wide r, int exponent) {
  const int shift = -2 * exponent - 2;
  return shift >= 128 ? 0 : Square(r) >> shift;
}

// a (1 - q 2^-80) for a = r 2^(exponent - 127), q below 2^63 (a series value): within
// 1 + 2^-16 units of r >= 2^127 and r times q's error.
inline FastValue TimesOneLess(Wide r, int exponent, Limb q, bool negative) {
  Wide value = r - TimesSeries(r, q);
  const int shift = static_cast<int>(HighLimb(value) >> 63) ^ 1;
  return {value << shift, SignExponentOf(exponent - shift, negative)};
}

// The fast value of v 2^(exponent - 127) for v >= 2^64.
inline FastValue Normalised(Wide v, int exponent, bool negative) {
  if (HighLimb(v) == 0) __builtin_unreachable();  // so that the count needs no test for zero
  const int zeros = std::countl_zero(HighLimb(v));
  return {v << zeros, SignExponentOf(exponent - zeros, negative)};
}

// The table path of the sine and cosine: a = A 2^-128 = j/128 + h, 1 <= j <= 101, |h| <= 2^-8
// exactly; with S, C = sin, cos(j/128) (nearest, within half a unit of 2^-128),
//
//   sin a = S cos h + sign(h) C sin|h|,   cos a = C cos h - sign(h) S sin|h|.
//
// In units of 2^-128: |h| is taken by its ones' complement when h < 0 (a unit below, which
// moves the value by a unit at most); P cos h = P - P Qc is within 0.5 + 1 + 2^-16 units and
// P 2^-78.21; sin|h| = |h| - |h| Qs within 2^40 + 1 units and |h| 2^-78.46, Q sin|h| by
// MultiplyHigh within 3 units more (and Q's half unit times sin|h| <= 2^-8); the second term
// is subtracted by its ones' complement (a unit). The value is within P 2^-78.32 +
// Q |h| 2^-78.77 + 2^40 + 7.51 units. For the sine S <= 2.000 sin a and C |h| <= 1.000 sin a
// (j = 1, h = -2^-8 is the worst for both), and sin a >= sin 2^-8 > 2^-8.0001: within a
// relative 2^-77.32 + 2^-78.77 + 2^-79.9 < 2^-76.72. For the cosine C <= 1.004 cos a,
// S |h| <= 2^-7.9 cos a and cos a > 2^-0.51: within 2^-78.02 (with C Qc from C's high limb
// alone, which leaves out 2^-81 more). The reduced argument's own error (a relative 2^-105.43,
// and A's truncation, 2^-128 of a >= 2^-8) moves sin a and cos a by less than a relative
// 2^-105.4.
struct Angle {
  const SinCosEntry* entry;
  Limb oneLessCos;  // 1 - cos h, units of 2^-80
  Wide sinH;        // sin|h|, units of 2^-128
  Limb negative;    // all ones if h < 0, else 0
};

[[gnu::always_inline]] inline Angle AngleOf(Wide a) {
  const Limb high = HighLimb(a);
  const Limb low = LowLimb(a);
  // j/128 takes only bits of the high limb, and so does h's sign.
  const Limb j = (high + (Limb{1} << 56)) >> 57;
  const Limb h = high - (j << 57);
  const Limb negative = 0 - (h >> 63);
  const Wide magnitude = WideOf(h ^ negative, low ^ negative);
  const Powers powers = PowersOfTop(magnitude);
  return {&SIN_COS_TABLE[j], OneLessCos(powers),
          magnitude - TimesSeriesSmall(magnitude, OneLessSinRatio(powers)), negative};
}

// P cos h + Q sin|h| (less, by the ones' complement, when `negative` is all ones).
inline Wide Rotated(const Angle& t, Wide P, Wide Q, Limb negative) {
  return P - TimesSeries(P, t.oneLessCos) + Complemented(MultiplyHigh(Q, t.sinH), negative);
}

// The same for the cosine, C cos h - sign(h) S sin|h|, with C Qc from C's high limb alone (less
// by at most 2^47 units). The value, at least cos(pi/4 + 2^-42) > 2^-0.51, has its top bit
// set.
inline Wide RotatedCosine(const Angle& t, Wide C, Wide S) {
  return C - ((Wide{HighLimb(C)} * t.oneLessCos) >> 16) +
         Complemented(MultiplyHigh(S, t.sinH), ~t.negative);
}

// The direct path of the sine and cosine, for pi/4 < x < 804.5/128 (beyond 2 pi): x = j/128 + h
// itself stands next to a table point, and no reduction is needed. For x = m 2^(e - 63) with
// -1 <= e <= 2, j = round(128 x) and h = x - j/128, |h| <= 2^-8, are exact; with
// S, C = sin, cos(j/128), their magnitudes from the table and their signs by j,
//
//   sin x = S cos h + C sin h,   cos x = C cos h - S sin h,
//
// each the magnitude of its first term plus or minus the second's, P cos h and Q sin|h|
// computed as on the table path above, but for the subtraction, exact here (without the ones'
// complement). The value's sign is the first term's unless the difference falls below zero,
// and it lies below 1 unless the sum reaches 1 (within 2^-77 of it): the value must keep its
// sign, stay below 1 and come to at least 2^-8, else the reduction path computes it (within
// 2^-8 or so of a multiple of pi/2). With S, C <= 1 the value is within 2^-78.32 absolute, so
// the exact value |v| is at least 2^-8 (1 - 2^-70.32); and S <= |v| + |h| (as
// S - sin x = S (1 - cos h) - C sin h): S is at most 2.001 |v|, C |h| at most 1.001 |v|, and the
// units at most 2^-79.9 |v|: within a relative 2^-76.72 for the sine and the cosine alike
// (DIRECT_KERNEL_ERROR). x is exact, so no reduction adds its error.
//
// DirectAngleOf: the table point j and the angle h of the direct path of x = m 2^(e - 63), the
// angle's magnitude taken by its ones' complement when h < 0 as on the table path; false beyond
// the table.
[[gnu::always_inline]] inline bool DirectAngleOf(Limb m, int e, Limb& j, Angle& t) {
  // 128 x = m 2^(e - 56), rounded; x 2^128 = m 2^(e + 65) is a multiple of 2^64, so that
  // h 2^128 = x 2^128 - j 2^121, in two's complement mod 2^128, has its bits in the high limb.
  j = ((m >> (55 - e)) + 1) >> 1;
  if (j > SIN_COS_TABLE_SIZE) return false;
  const Limb h = (m << (e + 1)) - (j << 57);
  const Limb negative = 0 - (h >> 63);
  const Wide magnitude = WideOf(h ^ negative, negative);
  const Powers powers = PowersOfTop(magnitude);
  t = {&SIN_COS_TABLE[j], OneLessCos(powers),
       magnitude - TimesSeriesSmall(magnitude, OneLessSinRatio(powers)), negative};
  return true;
}

// DirectRotated: P cos h plus Q sin|h| (minus, when `subtract` is all ones), the value of the
// direct path; whether it keeps its sign, stays below 1 and comes to at least 2^-8.
inline bool DirectRotated(const Angle& t, Wide P, Wide Q, Limb subtract, Wide& value) {
  const Wide first = P - TimesSeries(P, t.oneLessCos);
  const Wide second = MultiplyHigh(Q, t.sinH);
  if (subtract != 0) {
    if (first < second) return false;
    value = first - second;
  } else {
    value = first + second;
    if (value < first) return false;
  }
  return (HighLimb(value) >> 56) != 0;
}

// The signs of S and C at table point j, all ones where negative; and whether the sine's
// second term subtracts: where S, C and h have an odd number of minus signs (the cosine's where
// they have an even number).
struct DirectSigns {
  Limb sine;
  Limb cosine;
  Limb sineSubtracts;
};

inline DirectSigns DirectSignsOf(Limb j, Limb hNegative) {
  const Limb sine = j >= SINE_NEGATIVE_FROM ? ~Limb{0} : 0;
  const Limb cosine =
      j - COSINE_NEGATIVE_FROM <= COSINE_NEGATIVE_TO - COSINE_NEGATIVE_FROM ? ~Limb{0} : 0;
  return {sine, cosine, sine ^ cosine ^ hNegative};
}

}  // namespace kernel_parts

// The sine and cosine of a reduced argument 0 < a <= pi/4 + 2^-42 (r and exponent as in
// ReducedArgument). Below 2^-8 (no table point but 0), sin a = a (1 - Qs) within a
// relative 2^-79.26 + 2^-126.9, cos a = 1 - Qc within 2^-78.51 + 2^-128, with a^2 by SquareOf.
// Within a relative 2^-76.72 (SIN_KERNEL_ERROR) and 2^-78.02 (COS_KERNEL_ERROR) in all.

// SinOrCosKernel: given the reduced argument, its cosine (if `cosine`) or sine, with the sign
// given. The table path chooses its terms without a branch: the quadrants come in any order.
[[gnu::always_inline]] static inline FastValue SinOrCosKernel(Wide r, int exponent, bool cosine,
                                                              bool negative) {
  using namespace kernel_parts;
  if (exponent < FIXED_EXPONENTS) {
    const Powers powers = PowersOf(SquareOf(r, exponent));
    if (cosine) return {~(Wide{OneLessCos(powers)} << 48), SignExponentOf(-1, negative)};
    return TimesOneLess(r, exponent, OneLessSinRatio(powers), negative);
  }
  const Angle t = AngleOf(r);
  const Wide S = WideOf(t.entry->sin);
  const Wide C = WideOf(t.entry->cos);
  const Wide value = Rotated(t, cosine ? C : S, cosine ? S : C, cosine ? ~t.negative : t.negative);
  return Normalised(value, -1, negative);
}

// DirectSinOrCosKernel: the direct path's cosine (if `cosine`) or sine of x = m 2^(e - 63),
// pi/4 < x < 8, the sine negated if `negative`; false where the reduction path must compute it.
[[gnu::always_inline]] static inline bool DirectSinOrCosKernel(Limb m, int e, bool cosine,
                                                               bool negative, FastValue& v) {
  using namespace kernel_parts;
  Limb j = 0;
  Angle t{};
  if (!DirectAngleOf(m, e, j, t)) return false;
  const Wide S = WideOf(t.entry->sin);
  const Wide C = WideOf(t.entry->cos);
  const DirectSigns signs = DirectSignsOf(j, t.negative);
  Wide value;
  if (!DirectRotated(t, cosine ? C : S, cosine ? S : C,
                     cosine ? ~signs.sineSubtracts : signs.sineSubtracts, value))
    return false;
  v = Normalised(value, -1, ((cosine ? signs.cosine : signs.sine) != 0) != negative);
  return true;
}

// DirectSinCosKernel: both at once, the sine negated if `sinNegative`.
[[gnu::always_inline]] static inline bool DirectSinCosKernel(Limb m, int e, bool sinNegative,
                                                             FastValue& sine, FastValue& cosine) {
  using namespace kernel_parts;
  Limb j = 0;
  Angle t{};
  if (!DirectAngleOf(m, e, j, t)) return false;
  const Wide S = WideOf(t.entry->sin);
  const Wide C = WideOf(t.entry->cos);
  const DirectSigns signs = DirectSignsOf(j, t.negative);
  Wide s;
  Wide c;
  if (!DirectRotated(t, S, C, signs.sineSubtracts, s) ||
      !DirectRotated(t, C, S, ~signs.sineSubtracts, c))
    return false;
  sine = Normalised(s, -1, (signs.sine != 0) != sinNegative);
  cosine = Normalised(c, -1, signs.cosine != 0);
  return true;
}

// SinCosKernel: both at once, with their signs given.
static inline void SinCosKernel(Wide r, int exponent, bool sinNegative, bool cosNegative,
                                FastValue& sine, FastValue& cosine) {
  using namespace kernel_parts;
  if (exponent < FIXED_EXPONENTS) {
    const Powers powers = PowersOf(SquareOf(r, exponent));
    sine = TimesOneLess(r, exponent, OneLessSinRatio(powers), sinNegative);
    cosine = {~(Wide{OneLessCos(powers)} << 48), SignExponentOf(-1, cosNegative)};
    return;
  }
  const Angle t = AngleOf(r);
  const Wide S = WideOf(t.entry->sin);
  const Wide C = WideOf(t.entry->cos);
  sine = Normalised(Rotated(t, S, C, t.negative), -1, sinNegative);
  cosine = {RotatedCosine(t, C, S), SignExponentOf(-1, cosNegative)};
}

namespace kernel_parts {

// Quotient: given a and dn (top bit set) with a/dn <= 2^-8 (1 + 2^-43), returns a/dn in units of
// 2^-128, within 2^17.18 units and never below zero.
//
// y = 2^189/dn (1 + e), |e| < 2^-51.4, comes from dn's top 53 bits in double (their
// truncation, 2^-52, and the rounding of the division, 2^-53; y, in (2^61, 2^62], is an
// integer). q1 = a y 2^-61 is the quotient H = a 2^128/dn times 1 + e, less under 1; the
// residual a - q1 dn 2^-128 is -a e within 4 (the product's 3 units below, q1's unit), below
// 2^68.6 (a < 2^120.0001), and (residual/64) y 2^-55 gives H - q1 within H e^2 + 2^7 + 2
// below and 7 above (the residual's 3 units times y 2^-61 <= 2). So H is within
// 2^120.0001 2^-102.8 + 2^7 + 2 < 2^17.18. (When a < 2^51 the residual cannot be negative,
// and otherwise H >= a exceeds the error: the result is never negative.)
inline Wide Quotient(Wide a, Wide dn) {
  const double top = static_cast<double>(static_cast<std::int64_t>(HighLimb(dn) >> 11));
  const auto y = static_cast<std::int64_t>(0x1p114 / top);
  const auto yLimb = static_cast<Limb>(y);
  const Wide q1 = ((Wide{HighLimb(a)} * yLimb) << 3) + ((Wide{LowLimb(a)} * yLimb) >> 61);
  const auto residual = static_cast<SignedWide>(a - MultiplyHigh(q1, dn));
  const auto scaled = static_cast<std::int64_t>(residual >> 6);
  const SignedWide q2 = (SignedWide{scaled} * y) >> 55;
  return q1 + static_cast<Wide>(q2);
}

}  // namespace kernel_parts

// ArcTanKernel: given the mantissa m and exponent e of 2^-32 <= x < 2^65, returns atan x, with
// the sign given.
//
// Below 2^-8, atan x = x (1 - Qa) within a relative 2^-78.85 + 2^-126.9. Above, atan x = T +
// atan U: below 1 with c = j/128 the nearest to x, T = atan c and U = (x - c)/(1 + x c); from
// 1 on with c = j/128 next to 1/x (j = 0 from 256 on), T = pi/2 - atan c and
// U = (c x - 1)/(x + c). Numerator and denominator are exact integers (but for the ones'
// complement of a negative numerator below 1: U less by 2^-127); |U| <= 2^-8 (1 + 2^-43), from
// the quotient within 2^-110.82. T (units of 2^-127) is within 0.75 units below 1 (the table's
// rounding and its halving), 1.25 from 1 on (and pi/2's); atan U = U (1 - Qa) within
// |U| 2^-78.17 + 2^-88 (the product from U's top bits), halved within a unit of 2^-127. The
// value is within |U| 2^-78.17 + 2^-87.99. Below 1, atan x >= atan 2^-8 >= 0.99999 |U|: within
// a relative 2^-78.17 + 2^-80 < 2^-77.81 (ARC_TAN_KERNEL_ERROR); from 1 on, atan x >= pi/4:
// within 2^-85.4.
static inline FastValue ArcTanKernel(Limb m, int e, bool negative) {
  using namespace kernel_parts;
  if (e < -8) {
    const Wide r = WideOf(m, 0);
    return TimesOneLess(r, e, OneLessArcTanRatio(PowersOf(SquareOf(r, e))), negative);
  }
  Wide numerator;    // |n| scaled as the denominator
  Wide denominator;  // d with its top bit set
  Limb uNegative;    // all ones if U < 0, else 0
  Wide T;            // units of 2^-127
  if (e < 0) {
    // Units of 2^-127: x is m 2^(64 + e) (high limb m >> -e, low limb m << (64 + e)), c is
    // j 2^120, d = 1 + x c is 2^127 plus the 71-bit m j times 2^(57 + e), below 2^128.
    const Limb high = m >> -e;
    const Limb low = m << (64 + e);
    const Limb j = (high + (Limb{1} << 55)) >> 56;
    const Limb nHigh = high - (j << 56);
    uNegative = 0 - (nHigh >> 63);
    numerator = WideOf(nHigh ^ uNegative, low ^ uNegative);
    denominator = (Wide{1} << 127) + ((Wide{m} * j) << (57 + e));
    T = WideOf(ARC_TAN_TABLE[j]) >> 1;
  } else {
    // Units of 2^(e-70): x is 128 m, c x is m j, c is j 2^(63-e), d below 2^71.6. j is 128/x
    // rounded, from 256/x in double truncated to an integer n (j = floor((n + 1)/2), the
    // nearest to n/2): within 1/2 + 2^-44 of it (m's top 53 bits, the division's rounding).
    Limb j = 0;
    if (e < 8) {
      const auto twice = static_cast<Limb>(
          static_cast<std::int64_t>(static_cast<double>(std::int64_t{1} << (60 - e)) /
                                    static_cast<double>(static_cast<std::int64_t>(m >> 11))));
      j = (twice + 1) >> 1;
    }
    const Wide cx = Wide{m} * j;
    // e < 65 in the arctangent's domain (below 2^65); the analyser also follows callers' paths
    // outside it.
    const Wide one =
        Wide{1} << (70 - e);  // NOLINT(clang-analyzer-core.UndefinedBinaryOperatorResult)
    uNegative = cx < one ? ~Limb{0} : 0;
    const Wide d = (Wide{m} << 7) + (e < 8 ? Wide{j} << (63 - e) : 0);
    const int zeros = 57 - static_cast<int>(HighLimb(d) >> 7);
    numerator = (uNegative != 0 ? one - cx : cx - one) << zeros;
    denominator = d << zeros;
    T = HALF_PI_127 - (WideOf(ARC_TAN_TABLE[j]) >> 1);
  }
  const Wide u = Quotient(numerator, denominator);
  const Wide atanU = u - TimesSeriesSmall(u, OneLessArcTanRatio(PowersOfTop(u)));
  const Wide half = atanU >> 1;
  return Normalised(T + (Complemented(half, uNegative) + (uNegative & 1)), 0, negative);
}

}  // namespace trig
