// The accurate path's algorithms, written once for both rungs of the ladder (accurate.hpp): for
// Fixed<5> and TableRung<5> in accurate.cpp, the first rung, and for LongFixed and LongRung in
// long_rungs.cpp, the run-time one. Their functions have internal linkage, as in a file of their
// own, so that each file's optimiser treats them as its own: the first rung then compiles as if
// the run-time one did not exist.
#pragma once

#include <array>

#include "trig/accurate.hpp"
#include "trig/reduction.hpp"
#include "trig/rung.hpp"
#include "trig/tables.hpp"

namespace trig {

// The climb above the first rung (long_rungs.cpp): the run-time rung's precisions for the sine
// (shift 0) or cosine (shift 1) of x, and for the arctangent of a.
LadderResult SinOnLongRungs(Real x, unsigned shift, int inflation);
LadderResult ArcTanOnLongRungs(Real a, const FastValue& approximation, int inflation);

namespace {  // NOLINT(cert-dcl59-cpp,google-build-namespaces): see above

// 1/n! on 6 limbs, each from the one before by a division that truncates: below the exact
// value by less than 1 + 1/n + 1/(n (n-1)) + ... < 2 units of the sixth limb; cut to the first
// rung's 5 limbs, by less than a unit and 2^-63.
using Factorials = std::array<Fixed<FIRST_LIMBS>, RECIPROCAL_FACTORIAL_COUNT>;

constexpr Factorials ReciprocalFactorials() {
  Factorials table{};
  Fixed<FIRST_LIMBS + 1> f;
  f.limb[0] = 1;
  for (int n = 0; n < RECIPROCAL_FACTORIAL_COUNT; ++n) {
    if (n > 1) f = DivideBySmall(f, static_cast<Limb>(n));
    for (int k = 0; k < FIRST_LIMBS; ++k) table[static_cast<std::size_t>(n)].limb[k] = f.limb[k];
  }
  return table;
}

template <int N>
Fixed<N> HalfPi(TableRung<N> /*unused*/) {
  Fixed<N> halfPi;
  for (int k = 0; k < N; ++k) halfPi.limb[k] = HALF_PI_LIMBS[k];
  return halfPi;
}

[[maybe_unused]] inline LongFixed HalfPi(LongRung rung) { return rung.HalfPi(); }

inline constexpr Factorials FACTORIALS = ReciprocalFactorials();

// How many limbs of 1/n!, from limb 0 on, are zero.
constexpr std::array<int, RECIPROCAL_FACTORIAL_COUNT> FactorialZeros() {
  std::array<int, RECIPROCAL_FACTORIAL_COUNT> zeros{};
  for (std::size_t n = 0; n < zeros.size(); ++n) {
    while (zeros[n] < FIRST_LIMBS && FACTORIALS[n].limb[zeros[n]] == 0) ++zeros[n];
  }
  return zeros;
}

// z t for z < 1 and t whose first `zeros` limbs are zero, by the product for that count.
template <int N, int ZEROS = 0>
Fixed<N> TimesZ(const Fixed<N>& z, const Fixed<N>& t, int zeros) {
  if constexpr (ZEROS + 1 < N) {
    if (zeros > ZEROS) return TimesZ<N, ZEROS + 1>(z, t, zeros);
  }
  return MultiplyShort<N, 1, ZEROS>(z, t);
}

// The Taylor sum of sin r / r (first = 1) or of cos r (first = 0) in z = r^2 <= 0.617:
// sum over k = 0..K of (-1)^k z^k/(2k + first)!, by Horner's rule.
//
// On the first rung, from the innermost coefficient, t = 1/(2k + first)! - z t (the table's
// coefficients). Every t lies below its coefficient, so the product skips the leading limbs
// that are zero in that, as in z, and no difference is negative. Each step adds the
// coefficient's error and the product's (1 + 2^-63 + N units) to the error before it times z:
// the sum is within (N + 1 + 2^-63)/(1 - 0.617) < 2.61 (N + 1) units.
//
// On the run-time rung, t = 1 - z t / d_k from t = 1, d_k = (2k + 1 + first)(2k + 2 + first)
// >= 2: the product and the quotient each truncate (below by less than a unit), so each step
// adds under 1/d_k + 1 to the error before it times z/d_k: within (1/2 + 1)/(1 - 0.617/2)
// < 2.17 units for the cosine, (1/6 + 1)/(1 - 0.617/6) < 1.31 for sin r / r.
template <FixedPoint F>
F TaylorSum(const F& z, int first) {
  if constexpr (std::is_same_v<F, Fixed<FIRST_LIMBS>>) {
    constexpr int K = HornerStepsOf(FIRST_LIMBS);
    static_assert(2 * K + 1 < RECIPROCAL_FACTORIAL_COUNT);
    static constexpr std::array<int, RECIPROCAL_FACTORIAL_COUNT> ZEROS = FactorialZeros();
    const int last = 2 * K + first;
    F t = FACTORIALS[static_cast<std::size_t>(last)];
    for (int k = K - 1; k >= 0; --k) {
      const int n = 2 * k + first;
      t = Subtract(FACTORIALS[static_cast<std::size_t>(n)],
                   TimesZ(z, t, ZEROS[static_cast<std::size_t>(n) + 2]));
    }
    return t;
  } else {
    const int K = HornerStepsOf(LimbCount(z));
    F one;
    SIZE_LIKE(one, z);
    one.limb[0] = 1;
    F t = one;
    for (int k = K - 1; k >= 0; --k) {
      const auto d = static_cast<Limb>(2 * k + 1 + first) * static_cast<Limb>(2 * k + 2 + first);
      t = Subtract(one, DivideBySmall(Multiply(z, t), d));
    }
    return t;
  }
}

// sin r and cos r for 0 <= r <= pi/4 + 2^-60, r within `error` units: z = r^2 is within
// 1 + 1.58 error units, the sums within T units of theirs at the z computed (T = 2.61 (N + 1)
// on the first rung, 1.31 and 2.17 on the run-time rung), which moves them by z's error times
// 1/6 and 1/2, and the rests of the series add a quarter unit. The sine r S(z) adds the
// product's unit and S error. So for r within 1 unit (the arctangent's angles, exact or pi/2
// less one) the sine is within 1 + 0.79 (T + 0.25 + 2.58/6) + 1 units, the cosine within
// T + 0.25 + 2.58/2: 17.2 units on the first rung and 3.8 (the cosine's) on the run-time rung.
// For r within 3.08 units (the reduction) the sine is within 1 + 0.79 (T + 0.25 + 5.87/6) +
// 3.08, the cosine within T + 0.25 + 5.87/2: 17.4 and 18.9 units on the first rung, 6.1 and
// 5.4 on the run-time rung: all within SIN_COS_VALUE_ERROR.
template <FixedPoint F>
void SinCosOfFixed(const F& r, F& sine, F& cosine) {
  const F z = Multiply(r, r);
  sine = Multiply(r, TaylorSum(z, 1));
  cosine = TaylorSum(z, 0);
}

template <FixedPoint F>
F SinOrCosOfFixed(const F& r, bool cosine) {
  const F z = Multiply(r, r);
  return cosine ? TaylorSum(z, 0) : Multiply(r, TaylorSum(z, 1));
}

// The sine (or cosine) of x from its reduction: x = k pi/2 + r, sin x = sin r, cos r, -sin r,
// -cos r by k mod 4, cos x = sin(x + pi/2). Within SIN_COS_VALUE_ERROR units.
template <typename Rung>
SignedOf<typename Rung::Number> SinOfQuadrant(Rung rung, Real x, unsigned shift) {
  const ReductionOf<typename Rung::Number> reduced = ReduceExactly(rung, x);
  const unsigned quadrant = (reduced.quadrant + shift) & 3;
  if ((quadrant & 1) == 0)
    return {SinOrCosOfFixed(reduced.r, false), reduced.negative != (quadrant == 2)};
  return {SinOrCosOfFixed(reduced.r, true), quadrant == 3};
}

template <FixedPoint F>
bool RoundSigned(const SignedOf<F>& v, const F& error, Real& rounded) {
  const bool settled = RoundFixed(v.magnitude, error, rounded);
  if (v.negative) rounded = -rounded;
  return settled;
}

// MultiplyByReal: a q for an extended real 0 < q < 1/2, truncated (within 2 units).
template <FixedPoint F>
F MultiplyByReal(const F& a, Real q) {
  return ShiftRight(MultiplyByFraction(a, MantissaOf(q)), -(ExponentOf(q) + 1));
}

template <typename Rung>
SignedOf<typename Rung::Number> SignedFromReal(Rung rung, Real q) {
  using F = typename Rung::Number;
  return q < 0 ? SignedOf<F>{FixedFromReal<F>(-q, rung.limbs), true}
               : SignedOf<F>{FixedFromReal<F>(q, rung.limbs), false};
}

}  // namespace

// ArcTanValue (accurate.hpp): atan a = Y0 + atan(tan(atan a - Y0)) with Y0 the fast value, exact in
// fixed point, and tan(atan a - Y0) = (a cos Y0 - sin Y0)/(cos Y0 + a sin Y0). Numerator and
// denominator are scaled by 2^-t, t the exponent of a plus one when a >= 1, so that a 2^-t = 0.m is
// the mantissa as a fraction. Sine and cosine are within S = 17.2 units on the first rung and 3.8
// on the run-time one (a quarter turn from pi/2 - Y0 adds 1 to the angle), the scaled numerator and
// denominator within 2 S + 3 (the products by 0.m and the shifts truncate). The denominator is
// d = sqrt(1 + a^2) cos(Y0 - atan a) 2^-t >= (1 - Q^2)/2 (2^t <= 2a from 1 on) less its error,
// Q = tan(atan a - Y0), |Q| < tan(2^-77.81 pi/2) < 2^-77.1; so the quotient is within
// (2 S + 3)(1 + |Q|)/d units of the exact one from them: 74.8 and 20.9 units. Q comes from
// D = ArcTanDivisions(N) extended divisions of the residual, each gaining 62.4 bits (the residual
// and the denominator truncated toward zero to 64 bits, the division rounded: a relative 2^-62.41),
// from |Q| sqrt(2) at most, so the residual ends at its truncations, below 1 + 2/(1 - 2^-62.41)
// units; each adds 2 units to the residual (the product by q) and 1 to the quotient (q's
// truncation): (3 + 2 D)/d + D more. atan Q = Q - Q^3/3 + ... takes a term for each power Q^(2k+1)
// of at least a unit, each within 1 + (1 + |Q|)/(2k + 1) units (the powers within 1 + |Q|, their
// quotient's truncation), and the first one left out is below (1 + |Q|)/(2k + 1). In all 103 units
// on the first rung: within ARC_TAN_VALUE_ERROR. On the run-time rung pi/2 lies below by less than
// 1 + 2^-154 units, which the angles' bound of 1 unit takes in: their sine and cosine stay
// within 3.8 units, the quotient from its terms within 20.9, shrinking with N as the denominator
// grows. D <= (64 (N - 1) - 76)/62 + 2 < 1.033 N, and the terms of atan Q number at most
// 64 N/(2 log2(1/|Q|)) < 0.415 N, each within 1 + (1 + |Q|)/3 < 1.34 units: so the arctangent is
// within 5.72 N + 25.9 units, 75, 119, 206, 385, 741 and 1460 units for N = 9, 17, 33, 65, 129 and
// 257: within LongArcTanValueError(N) = 6 N + 64.
template <typename Rung>
typename Rung::Number ArcTanValue(Rung rung, Real a, const FastValue& approximation) {
  using F = typename Rung::Number;
  // Y0 = value 2^(e - 127): its top bit is at global position 63 - e.
  const int e0 =
      static_cast<int>(approximation.signExponent & REAL_EXPONENT_MASK) - REAL_EXPONENT_BIAS;
  SignedOf<F> y0;
  SIZE_TO(y0.magnitude, rung.limbs);
  PlaceBits(y0.magnitude, HighLimb(approximation.value), 63 - e0);
  PlaceBits(y0.magnitude, LowLimb(approximation.value), 127 - e0);
  F sine;
  F cosine;
  const F quarter = ShiftRight(HalfPi(rung), 1);
  if (Less(y0.magnitude, quarter)) {
    SinCosOfFixed(y0.magnitude, sine, cosine);
  } else {
    // sin Y0 = cos(pi/2 - Y0), cos Y0 = sin(pi/2 - Y0).
    F sinOfRest;
    F cosOfRest;
    SinCosOfFixed(Subtract(HalfPi(rung), y0.magnitude), sinOfRest, cosOfRest);
    sine = cosOfRest;
    cosine = sinOfRest;
  }
  const int e = ExponentOf(a);
  const int t = e >= 0 ? e + 1 : 0;
  const int s = e >= 0 ? 0 : -(e + 1);
  const Limb m = MantissaOf(a);
  const F aCosine = ShiftRight(MultiplyByFraction(cosine, m), s);
  const F aSine = ShiftRight(MultiplyByFraction(sine, m), s);
  const F scaledSine = ShiftRight(sine, t);
  const F denominator = Add(ShiftRight(cosine, t), aSine);
  SignedOf<F> residual = Add(SignedOf<F>{aCosine, false}, SignedOf<F>{scaledSine, true});
  SignedOf<F> quotient;
  SIZE_TO(quotient.magnitude, rung.limbs);
  const Real denominatorValue = RealFromFixed(denominator);
  constexpr int FIXED_DIVISIONS = FIXED_LIMBS<F> != 0 ? ArcTanDivisions(FIXED_LIMBS<F>) : 0;
  const int divisions = FIXED_LIMBS<F> != 0 ? FIXED_DIVISIONS : ArcTanDivisions(rung.limbs);
  for (int step = 0; step < divisions && !IsZero(residual.magnitude); ++step) {
    if constexpr (FIXED_LIMBS<F> != 0) {
      const Real q = RealFromFixed(residual.magnitude) / denominatorValue;
      quotient = Add(quotient, SignedFromReal(rung, residual.negative ? -q : q));
      residual = Add(residual, SignedOf<F>{MultiplyByReal(denominator, q), !residual.negative});
    } else {
      // The same with the residual's 64 bits from its leading one taken as [1, 2) and their
      // place 2^(63 - top) kept apart (from 257 limbs on the residual falls below the
      // extended reals): the quotient's bits are those of the extended division, and the
      // products truncate as above.
      const int top = LeadingBit(residual.magnitude);
      const Real q = RealFromMantissa(BitsFrom(residual.magnitude, top), 0) / denominatorValue;
      F magnitude;
      SIZE_TO(magnitude, rung.limbs);
      PlaceBits(magnitude, MantissaOf(q), top - ExponentOf(q));
      quotient = Add(quotient, SignedOf<F>{magnitude, residual.negative});
      const F product =
          ShiftRight(MultiplyByFraction(denominator, MantissaOf(q)), top - 64 - ExponentOf(q));
      residual = Add(residual, SignedOf<F>{product, !residual.negative});
    }
  }
  // atan Q for |Q| < 2^-59.
  const F square = Multiply(quotient.magnitude, quotient.magnitude);
  F power = Multiply(quotient.magnitude, square);
  F atanQ = quotient.magnitude;
  for (Limb k = 1; !IsZero(power); ++k) {
    const F term = DivideBySmall(power, 2 * k + 1);
    atanQ = (k % 2 == 1) ? Subtract(atanQ, term) : Add(atanQ, term);
    power = Multiply(power, square);
  }
  return Add(y0, SignedOf<F>{atanQ, quotient.negative}).magnitude;
}

namespace {  // NOLINT(cert-dcl59-cpp,google-build-namespaces)

// The bound of `units` units of the last limb taken 2^inflation times, as a fixed-point number
// of the rung's limbs (all ones when that reaches 1).
template <typename Rung>
typename Rung::Number InflatedBound(Rung rung, Limb units, int inflation) {
  typename Rung::Number bound;
  SIZE_TO(bound, rung.limbs);
  const int position = 64 * (rung.limbs - 1) - inflation;  // of units' top bit
  if (position < 0) {
    for (Limb& l : bound.limb) l = ~Limb{0};
    bound.limb[0] = 0;
    return bound;
  }
  PlaceBits(bound, units, position);
  return bound;
}

// The sine (shift 0) or cosine (shift 1) of x.
struct SinRung {
  Real x;
  unsigned shift;
  template <typename Rung>
  bool Round(Rung rung, int inflation, Real& rounded) const {
    return RoundSigned(SinOfQuadrant(rung, x, shift),
                       InflatedBound(rung, SIN_COS_VALUE_ERROR, inflation), rounded);
  }
  LadderResult ClimbLongRungs(int inflation) const { return SinOnLongRungs(x, shift, inflation); }
};

struct ArcTanRung {
  Real a;
  const FastValue& approximation;
  template <typename Rung>
  bool Round(Rung rung, int inflation, Real& rounded) const {
    const Limb units = FIXED_LIMBS<typename Rung::Number> != 0 ? ARC_TAN_VALUE_ERROR
                                                               : LongArcTanValueError(rung.limbs);
    return RoundFixed(ArcTanValue(rung, a, approximation), InflatedBound(rung, units, inflation),
                      rounded);
  }
  LadderResult ClimbLongRungs(int inflation) const {
    return ArcTanOnLongRungs(a, approximation, inflation);
  }
};

}  // namespace

}  // namespace trig
