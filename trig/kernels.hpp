// The fast kernels: sine and cosine of a reduced argument and the arctangent, each as an
// unevaluated sum hi + lo within a proven relative bound, for the rounding test. Inline, so
// that the two-part values stay in registers of the functions of trig/trig.cpp.
#pragma once

#include "trig/exact_arithmetic.hpp"
#include "trig/tables.hpp"

// The bounds of |value - exact| / |hi|, derived beside each kernel, with a margin of at least
// 2^-80 over the derivation for the rounding of the test itself.
inline constexpr Real SIN_KERNEL_ERROR = 0x1p-76L;
inline constexpr Real COS_KERNEL_ERROR = 0x1p-77L;
inline constexpr Real ARC_TAN_KERNEL_ERROR = 0x1p-76L;

// Error bounds. u = 2^-64 is the unit roundoff. The argument a = j/128 + H, j the nearest
// integer to 128 a.hi, H = h + a.lo with h = a.hi - j/128 exact, |H| <= 2^-8 (1 + 2^-54). With
// S, C = sin, cos (j/128) (table: hi + lo within 2^-128), sin H - H = H^3 P(H^2) and
// cos H - 1 = H^2 Q(H^2) (Taylor to H^9 and H^8; the rest below 2^-101 |H| and 2^-101 H^2):
//
//   sin a = S.hi + C.hi h + [S.lo + C.hi a.lo + C.lo h + C (sin H - H) + S (cos H - 1)]
//   cos a = C.hi - S.hi h + [C.lo - S.hi a.lo - S.lo h - S (sin H - H) + C (cos H - 1)]
//
// C.hi h and S.hi h are exact (TwoProduct), so is their sum with the first term (FastTwoSum;
// the table value dominates: |S.hi| >= 2^-7 >= |C.hi h| for j >= 1, S.hi = 0 for j = 0, and
// C >= 0.70). In the bracket, the computed H^2 is within 3u, so the computed sin H - H is
// within 8u (H, H^2, two products, the first coefficient, the sum) and cos H - 1 within 5u;
// their products with the table add u, the bracket's last sum u, and the dropped S.lo (cos H - 1)
// another u. The other terms are below 2^-120 |sin a|. So
//
//   |error of sin a| <= 8u |S| H^2/2 + 11u |C| |H|^3/6,  |error of cos a| <= 8u |C| H^2/2 + ...
//
// with H^2/2 <= 2^-17 and |H|^3/6 <= 2^-26.58. Since |S| <= 2 sin a and |C| |H| <= 1.01 sin a
// (worst at j = 1), the sine is within u (2^-13 + 2^-15.1) = 2^-76.7 of the exact value; since
// |C| <= 1.006 cos a, the cosine within 2^-78.0. The reduced argument's own error (2^-100) adds
// less than 2^-99.

// The details of the kernels.
namespace kernel_parts {

// 1.5 2^56: added to a, it rounds a to a multiple of 2^-7 and leaves j in the mantissa.
inline constexpr Real SIN_COS_INDEX_SHIFTER = RealFromBits(0x4037, 0xC000000000000000);
// 1.5 2^57 and 1.5 2^63: the same for multiples of 2^-6 and of 1.
inline constexpr Real ARC_TAN_INDEX_SHIFTER = RealFromBits(0x4038, 0xC000000000000000);
inline constexpr Real INTEGER_SHIFTER = RealFromBits(0x403E, 0xC000000000000000);

// The parts of a that both kernels use.
struct Angle {
  const SinCosEntry* entry;  // sin and cos of j/128
  Real h;                    // a.hi - j/128, exact
  RealPair hHalves;          // h split for exact products
  Real lo;                   // a.lo
  Real sinRest;              // sin H - H
  Real cosRest;              // cos H - 1
};

inline Angle AngleOf(RealPair a) {
  const Real shifted = a.hi + SIN_COS_INDEX_SHIFTER;
  const auto j = static_cast<unsigned>(MantissaOf(shifted) & 0xFF);
  const Real h = a.hi - (shifted - SIN_COS_INDEX_SHIFTER);
  const Real H = h + a.lo;
  const Real z = H * H;
  const Real sinRest = H * z * (SIN_3 + z * (SIN_5 + z * (SIN_7 + z * SIN_9)));
  const Real cosRest = z * (COS_2 + z * (COS_4 + z * (COS_6 + z * COS_8)));
  return {&SIN_COS_TABLE[j], h, Split(h), a.lo, sinRest, cosRest};
}

inline RealPair SinOfAngle(const Angle& t) {
  const RealPair& S = t.entry->sin;
  const RealPair& C = t.entry->cos;
  const RealPair product = TwoProduct(C.hi, Split(C.hi), t.h, t.hHalves);
  const RealPair lead = FastTwoSum(S.hi, product.hi);
  const Real bracket =
      ((((lead.lo + product.lo) + S.lo) + (C.hi * t.lo + C.lo * t.h)) + C.hi * t.sinRest) +
      S.hi * t.cosRest;
  return FastTwoSum(lead.hi, bracket);
}

inline RealPair CosOfAngle(const Angle& t) {
  const RealPair& S = t.entry->sin;
  const RealPair& C = t.entry->cos;
  const RealPair product = TwoProduct(S.hi, Split(S.hi), t.h, t.hHalves);
  const RealPair lead = FastTwoSum(C.hi, -product.hi);
  const Real bracket =
      ((((lead.lo - product.lo) + C.lo) - (S.hi * t.lo + S.lo * t.h)) - S.hi * t.sinRest) +
      C.hi * t.cosRest;
  return FastTwoSum(lead.hi, bracket);
}

}  // namespace kernel_parts

// SinKernel, CosKernel: given a = a.hi + a.lo with 0 < a <= pi/4 (1 + 2^-40) and |a.lo| below
// one unit in the last place of a.hi, return sin a and cos a as hi + lo, |lo| <= ulp(hi)/2.
inline RealPair SinKernel(RealPair a) { return kernel_parts::SinOfAngle(kernel_parts::AngleOf(a)); }

inline RealPair CosKernel(RealPair a) { return kernel_parts::CosOfAngle(kernel_parts::AngleOf(a)); }

// SinCosKernel: both at once.
inline void SinCosKernel(RealPair a, RealPair& sine, RealPair& cosine) {
  const kernel_parts::Angle t = kernel_parts::AngleOf(a);
  sine = kernel_parts::SinOfAngle(t);
  cosine = kernel_parts::CosOfAngle(t);
}

// atan a = T + atan U with U = (a - c)/(1 + a c), T = atan c, c = j/64 the nearest to a, for
// a <= 1; and with U = (c a - 1)/(a + c), T = pi/2 - atan c, c = j/64 the nearest to 1/a,
// above. |U| <= 2^-7. Splitting a into 32-bit halves makes a c two exact products (c has 7
// bits); a - c and c a - 1 are exact (Sterbenz), 1 + a.hi c is exact (46 bits), the other
// sums exact by TwoSum: U = n/d with n = n.hi + n.lo, d = d.hi + d.lo exactly. The quotient
// u1 = n.hi/(d.hi + d.lo) is within 2^-62.9 |U|; its residual, with u1 d.hi exact, gives
// u2 = U - u1 within 2^-120 |U|, and atan U = u1 + u2 (1 - u1^2) + u1^3 P(u1^2) within
// 2^-118 |U| (P Taylor to u^10, the rest below 2^-87 |U|). The computed u1^3 P(u1^2) is
// within 5u of it (u1^2, two products, the first coefficient, the sum), its sum with the small
// terms within u more: the error is at most 6u |U|^3/3 <= 6u 2^-15.58 |U| = 2^-77.0 |U|, and
// |U| <= 1.0001 atan a (at j = 0; for j >= 1, atan a >= atan(1/128) >= |U|).
// ArcTanKernel: given 2^-32 <= a < 2^65, returns atan a as hi + lo, |lo| <= ulp(hi)/2.
inline RealPair ArcTanKernel(Real a) {
  using namespace kernel_parts;
  const RealPair aHalves = Split(a);
  const RealPair* T;
  RealPair n;
  RealPair d;
  bool small = false;
  if (a <= 1) {
    const Real shifted = a + ARC_TAN_INDEX_SHIFTER;
    const auto j = static_cast<unsigned>(MantissaOf(shifted) & 0x7F);
    const Real c = shifted - ARC_TAN_INDEX_SHIFTER;
    T = &ARC_TAN_TABLE[j].atan;
    n = {a - c, 0};
    d = {1 + aHalves.hi * c, aHalves.lo * c};
    small = j == 0;
  } else {
    const Real shifted = 64 / a + INTEGER_SHIFTER;
    const auto j = static_cast<unsigned>(MantissaOf(shifted) & 0x7F);
    const Real c = (shifted - INTEGER_SHIFTER) * 0.015625L;  // j/64
    T = &ARC_TAN_TABLE[j].complement;
    n = TwoSum(c * aHalves.hi - 1, c * aHalves.lo);
    d = TwoSum(a, c);
  }
  Real u1 = n.hi;
  Real u2 = 0;
  if (!small) {
    const Real denominator = d.hi + d.lo;
    u1 = n.hi / denominator;
    const RealPair product = TwoProduct(u1, d.hi);
    const Real residual = (((n.hi - product.hi) - product.lo) + n.lo) - u1 * d.lo;
    u2 = residual / denominator;
  }
  const Real z = u1 * u1;
  const Real rest = u1 * z * (ATAN_3 + z * (ATAN_5 + z * (ATAN_7 + z * (ATAN_9 + z * ATAN_11))));
  const RealPair lead = FastTwoSum(T->hi, u1);
  const Real bracket = ((lead.lo + T->lo) + (u2 - z * u2)) + rest;
  return FastTwoSum(lead.hi, bracket);
}
