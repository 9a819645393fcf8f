#include "trig/accurate.hpp"

#include "trig/reduction.hpp"
#include "trig/tables.hpp"

namespace trig {

namespace {

// 1/n! on 10 limbs, each from the one before by a division that truncates: below the exact
// value by less than 1 + 1/n + 1/(n (n-1)) + ... < 2 units of the tenth limb; cut to 9 limbs,
// by less than a unit and 2^-63.
using Factorials = std::array<Fixed<RECIPROCAL_FACTORIAL_LIMBS>, RECIPROCAL_FACTORIAL_COUNT>;

constexpr Factorials ReciprocalFactorials() {
  Factorials table{};
  Fixed<RECIPROCAL_FACTORIAL_LIMBS + 1> f;
  f.limb[0] = 1;
  for (int n = 0; n < RECIPROCAL_FACTORIAL_COUNT; ++n) {
    if (n > 1) f = DivideBySmall(f, static_cast<Limb>(n));
    for (int k = 0; k < RECIPROCAL_FACTORIAL_LIMBS; ++k)
      table[static_cast<std::size_t>(n)].limb[k] = f.limb[k];
  }
  return table;
}

template <int N>
Fixed<N> HalfPi() {
  Fixed<N> halfPi;
  for (int k = 0; k < N; ++k) halfPi.limb[k] = HALF_PI_LIMBS[k];
  return halfPi;
}

constexpr Factorials FACTORIALS = ReciprocalFactorials();

// 1/n! on N limbs: below the exact value by less than 1 + 2^-63 units.
template <int N>
Fixed<N> ReciprocalFactorial(int n) {
  Fixed<N> c;
  for (int k = 0; k < N; ++k) c.limb[k] = FACTORIALS[static_cast<std::size_t>(n)].limb[k];
  return c;
}

// How many limbs of 1/n! on N limbs, from limb 0 on, are zero.
template <int N>
constexpr std::array<int, RECIPROCAL_FACTORIAL_COUNT> FactorialZeros() {
  std::array<int, RECIPROCAL_FACTORIAL_COUNT> zeros{};
  for (std::size_t n = 0; n < zeros.size(); ++n) {
    while (zeros[n] < N && FACTORIALS[n].limb[zeros[n]] == 0) ++zeros[n];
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
// Up to the table's precision, from the innermost coefficient, t = 1/(2k + first)! - z t.
// Every t lies below its coefficient, so the product skips the leading limbs that are zero in
// that, as in z, and no difference is negative. Each step adds the coefficient's error and the
// product's (1 + 2^-63 + N units) to the error before it times z: the sum is within
// (N + 1 + 2^-63)/(1 - 0.617) < 2.61 (N + 1) units.
//
// Beyond it, t = 1 - z t / d_k from t = 1, d_k = (2k + 1 + first)(2k + 2 + first) >= 2: the
// product and the quotient each truncate (below by less than a unit), so each step adds under
// 1/d_k + 1 to the error before it times z/d_k: within (1/2 + 1)/(1 - 0.617/2) < 2.17 units for
// the cosine, (1/6 + 1)/(1 - 0.617/6) < 1.31 for sin r / r.
template <int N>
Fixed<N> TaylorSum(const Fixed<N>& z, int first) {
  constexpr int K = HornerSteps<N>();
  if constexpr (N <= RECIPROCAL_FACTORIAL_LIMBS) {
    static_assert(2 * K + 1 < RECIPROCAL_FACTORIAL_COUNT);
    static constexpr std::array<int, RECIPROCAL_FACTORIAL_COUNT> ZEROS = FactorialZeros<N>();
    Fixed<N> t = ReciprocalFactorial<N>(2 * K + first);
    for (int k = K - 1; k >= 0; --k) {
      const int n = 2 * k + first;
      t = Subtract(ReciprocalFactorial<N>(n), TimesZ(z, t, ZEROS[static_cast<std::size_t>(n) + 2]));
    }
    return t;
  } else {
    Fixed<N> one;
    one.limb[0] = 1;
    Fixed<N> t = one;
    for (int k = K - 1; k >= 0; --k) {
      const auto d = static_cast<Limb>(2 * k + 1 + first) * static_cast<Limb>(2 * k + 2 + first);
      t = Subtract(one, DivideBySmall(Multiply(z, t), d));
    }
    return t;
  }
}

// sin r and cos r for 0 <= r <= pi/4 + 2^-60, r within `error` units: z = r^2 is within
// 1 + 1.58 error units, the sums within T units of theirs at the z computed (T = 2.61 (N + 1)
// from the table, 1.31 and 2.17 beyond it), which moves them by z's error times 1/6 and 1/2,
// and the rests of the series add a quarter unit. The sine r S(z) adds the product's unit and
// S error. So for r within 1 unit (the arctangent's angles, exact or pi/2 less one) the sine
// is within 1 + 0.79 (T + 0.25 + 2.58/6) + 1 units, the cosine within T + 0.25 + 2.58/2: 17.2,
// 27.7 and 3.8 units (the cosine's) for N = 5, 9 and beyond the table. For r within
// 3.08 units (the reduction) the sine is within 1 + 0.79 (T + 0.25 + 5.87/6) + 3.08, the cosine
// within T + 0.25 + 5.87/2: 17.4 and 18.9 units for N = 5, 25.6 and 29.3 for N = 9, 6.1 and
// 5.4 beyond the table: all within SIN_COS_VALUE_ERROR.
template <int N>
void SinCosOfFixed(const Fixed<N>& r, Fixed<N>& sine, Fixed<N>& cosine) {
  const Fixed<N> z = Multiply(r, r);
  sine = Multiply(r, TaylorSum(z, 1));
  cosine = TaylorSum(z, 0);
}

template <int N>
Fixed<N> SinOrCosOfFixed(const Fixed<N>& r, bool cosine) {
  const Fixed<N> z = Multiply(r, r);
  return cosine ? TaylorSum(z, 0) : Multiply(r, TaylorSum(z, 1));
}

// The sine (or cosine) of x from its reduction: x = k pi/2 + r, sin x = sin r, cos r, -sin r,
// -cos r by k mod 4, cos x = sin(x + pi/2). Within SIN_COS_VALUE_ERROR units.
template <int N>
SignedFixed<N> SinOfQuadrant(Real x, unsigned shift) {
  const FixedReduction<N> reduced = ReduceExactly<N>(x);
  const unsigned quadrant = (reduced.quadrant + shift) & 3;
  if ((quadrant & 1) == 0)
    return {SinOrCosOfFixed(reduced.r, false), reduced.negative != (quadrant == 2)};
  return {SinOrCosOfFixed(reduced.r, true), quadrant == 3};
}

template <int N>
bool RoundSigned(const SignedFixed<N>& v, const Fixed<N>& error, Real& rounded) {
  const bool settled = RoundFixed(v.magnitude, error, rounded);
  if (v.negative) rounded = -rounded;
  return settled;
}

// MultiplyByReal: a q for an extended real 0 < q < 1/2, truncated (within 2 units).
template <int N>
Fixed<N> MultiplyByReal(const Fixed<N>& a, Real q) {
  return ShiftRight(MultiplyByFraction(a, MantissaOf(q)), -(ExponentOf(q) + 1));
}

template <int N>
SignedFixed<N> SignedFromReal(Real q) {
  return q < 0 ? SignedFixed<N>{FixedFromReal<N>(-q), true}
               : SignedFixed<N>{FixedFromReal<N>(q), false};
}

}  // namespace

constinit const Factorials RECIPROCAL_FACTORIALS = FACTORIALS;

template <int N>
SignedFixed<N> SinValue(Real x) {
  return SinOfQuadrant<N>(x, 0);
}

template <int N>
SignedFixed<N> CosValue(Real x) {
  return SinOfQuadrant<N>(x, 1);
}

// atan a = Y0 + atan(tan(atan a - Y0)) with Y0 the fast value, exact in fixed point, and
// tan(atan a - Y0) = (a cos Y0 - sin Y0)/(cos Y0 + a sin Y0). Numerator and denominator are
// scaled by 2^-t, t the exponent of a plus one when a >= 1, so that a 2^-t = 0.m is the mantissa
// as a fraction. Sine and cosine are within S = 17.2, 27.7 and 3.8 units for N = 5, 9 and
// beyond (a quarter turn from pi/2 - Y0 adds 1 to the angle), the scaled numerator and
// denominator within 2 S + 3 (the products by 0.m and the shifts truncate). The denominator is
// d = sqrt(1 + a^2) cos(Y0 - atan a) 2^-t >= (1 - Q^2)/2 (2^t <= 2a from 1 on) less its error,
// Q = tan(atan a - Y0), |Q| < tan(2^-77.81 pi/2) < 2^-77.1; so the quotient is within
// (2 S + 3)(1 + |Q|)/d units of the exact one from them: 74.8, 116.6 and 20.9 units. Q comes
// from N + 2 extended divisions of the residual, each gaining 62.4 bits (the residual and the
// denominator truncated toward zero to 64 bits, the division rounded: a relative 2^-62.41),
// from |Q| sqrt(2) at most, so the residual ends at its truncations, below 1 + 2/(1 - 2^-62.41)
// units; each adds 2 units to the residual (the product by q) and 1 to the quotient (q's
// truncation): (3 + 2 (N + 2))/d + N + 2 more. atan Q = Q - Q^3/3 + ... takes a term for each
// power Q^(2k+1) of at least a unit, each within 1 + (1 + |Q|)/(2k + 1) units (the powers
// within 1 + |Q|, their quotient's truncation), and the first one left out is below
// (1 + |Q|)/(2k + 1). In all 118, 181, 129, 216 and 390 units for N = 5, 9, 17, 33 and 65:
// within ARC_TAN_VALUE_ERROR.
template <int N>
Fixed<N> ArcTanValue(Real a, const FastValue& approximation) {
  // Y0 = value 2^(e - 127): its top bit is at global position 63 - e.
  const int e0 =
      static_cast<int>(approximation.signExponent & REAL_EXPONENT_MASK) - REAL_EXPONENT_BIAS;
  SignedFixed<N> y0;
  PlaceBits(y0.magnitude, HighLimb(approximation.value), 63 - e0);
  PlaceBits(y0.magnitude, LowLimb(approximation.value), 127 - e0);
  Fixed<N> sine;
  Fixed<N> cosine;
  const Fixed<N> quarter = ShiftRight(HalfPi<N>(), 1);
  if (Less(y0.magnitude, quarter)) {
    SinCosOfFixed(y0.magnitude, sine, cosine);
  } else {
    // sin Y0 = cos(pi/2 - Y0), cos Y0 = sin(pi/2 - Y0).
    Fixed<N> sinOfRest;
    Fixed<N> cosOfRest;
    SinCosOfFixed(Subtract(HalfPi<N>(), y0.magnitude), sinOfRest, cosOfRest);
    sine = cosOfRest;
    cosine = sinOfRest;
  }
  const int e = ExponentOf(a);
  const int t = e >= 0 ? e + 1 : 0;
  const int s = e >= 0 ? 0 : -(e + 1);
  const Limb m = MantissaOf(a);
  const Fixed<N> aCosine = ShiftRight(MultiplyByFraction(cosine, m), s);
  const Fixed<N> aSine = ShiftRight(MultiplyByFraction(sine, m), s);
  const Fixed<N> scaledSine = ShiftRight(sine, t);
  const Fixed<N> denominator = Add(ShiftRight(cosine, t), aSine);
  SignedFixed<N> residual = Add(SignedFixed<N>{aCosine, false}, SignedFixed<N>{scaledSine, true});
  SignedFixed<N> quotient;
  const Real denominatorValue = RealFromFixed(denominator);
  for (int step = 0; step < N + 2 && !IsZero(residual.magnitude); ++step) {
    const Real q = RealFromFixed(residual.magnitude) / denominatorValue;
    quotient = Add(quotient, SignedFromReal<N>(residual.negative ? -q : q));
    residual = Add(residual, SignedFixed<N>{MultiplyByReal(denominator, q), !residual.negative});
  }
  // atan Q for |Q| < 2^-59.
  const Fixed<N> square = Multiply(quotient.magnitude, quotient.magnitude);
  Fixed<N> power = Multiply(quotient.magnitude, square);
  Fixed<N> atanQ = quotient.magnitude;
  for (Limb k = 1; !IsZero(power); ++k) {
    const Fixed<N> term = DivideBySmall(power, 2 * k + 1);
    atanQ = (k % 2 == 1) ? Subtract(atanQ, term) : Add(atanQ, term);
    power = Multiply(power, square);
  }
  return Add(y0, SignedFixed<N>{atanQ, quotient.negative}).magnitude;
}

// The values at the ladder's precisions (LADDER_LIMBS).
#define TRIG_LADDER_RUNG(N)                    \
  template SignedFixed<N> SinValue<N>(Real x); \
  template SignedFixed<N> CosValue<N>(Real x); \
  template Fixed<N> ArcTanValue<N>(Real a, const FastValue& approximation);
TRIG_LADDER_RUNG(5)
TRIG_LADDER_RUNG(9)
TRIG_LADDER_RUNG(17)
TRIG_LADDER_RUNG(33)
TRIG_LADDER_RUNG(65)
#undef TRIG_LADDER_RUNG

namespace {

// The bound of `units` units of the last limb taken 2^inflation times, as a fixed-point number
// (all ones when that reaches 1).
template <int N>
Fixed<N> InflatedBound(Limb units, int inflation) {
  Fixed<N> bound;
  const int position = 64 * (N - 1) - inflation;  // of units' top bit
  if (position < 0) {
    for (Limb& l : bound.limb) l = ~Limb{0};
    bound.limb[0] = 0;
    return bound;
  }
  PlaceBits(bound, units, position);
  return bound;
}

// Each rung rounds the value of its precision; the ladder climbs while a rung cannot settle
// the rounding, and the last rung's value is rounded as it stands.
template <int RUNG = 0, typename Rung>
LadderResult Climb(const Rung& rung, int inflation) {
  constexpr int N = LADDER_LIMBS[RUNG];
  LadderResult result{0, N, false};
  result.settled = rung.template Round<N>(inflation, result.rounded);
  if constexpr (RUNG + 1 < LADDER_RUNGS) {
    if (!result.settled) return Climb<RUNG + 1>(rung, inflation);
  }
  return result;
}

// The sine (shift 0) or cosine (shift 1) of x.
struct SinRung {
  Real x;
  unsigned shift;
  template <int N>
  bool Round(int inflation, Real& rounded) const {
    return RoundSigned(SinOfQuadrant<N>(x, shift), InflatedBound<N>(SIN_COS_VALUE_ERROR, inflation),
                       rounded);
  }
};

struct ArcTanRung {
  Real a;
  const FastValue& approximation;
  template <int N>
  bool Round(int inflation, Real& rounded) const {
    return RoundFixed(ArcTanValue<N>(a, approximation),
                      InflatedBound<N>(ARC_TAN_VALUE_ERROR, inflation), rounded);
  }
};

}  // namespace

LadderResult SinOnLadder(Real x, int inflation) { return Climb(SinRung{x, 0}, inflation); }

LadderResult CosOnLadder(Real x, int inflation) { return Climb(SinRung{x, 1}, inflation); }

LadderResult ArcTanOnLadder(Real a, const FastValue& approximation, int inflation) {
  return Climb(ArcTanRung{a, approximation}, inflation);
}

Real AccurateSin(Limb m, int e) { return SinOnLadder(RealFromMantissa(m, e), 0).rounded; }

Real AccurateCos(Limb m, int e) { return CosOnLadder(RealFromMantissa(m, e), 0).rounded; }

Real AccurateArcTan(Limb m, int e, const FastValue& approximation) {
  return ArcTanOnLadder(RealFromMantissa(m, e), approximation, 0).rounded;
}

}  // namespace trig
