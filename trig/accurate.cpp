#include "trig/accurate.hpp"

#include "trig/reduction.hpp"
#include "trig/tables.hpp"

namespace {

template <int N>
constexpr Fixed<N> One() {
  Fixed<N> one;
  one.limb[0] = 1;
  return one;
}

template <int N>
Fixed<N> HalfPi() {
  Fixed<N> halfPi;
  for (int k = 0; k < N; ++k) halfPi.limb[k] = HALF_PI_LIMBS[k];
  return halfPi;
}

// The number K of Horner steps: for 0 <= r <= 0.8 the first dropped Taylor term,
// r^(2K+2)/(2K+2)! for the cosine and r^(2K+3)/(2K+3)! for the sine, stays below a quarter unit.
template <int N>
constexpr int HornerSteps() {
  long double quarterUnit = 0.25L;
  for (int k = 1; k < N; ++k) quarterUnit *= 0x1p-64L;
  long double term = 1;  // 0.8^n / n!
  int n = 0;
  while (term >= quarterUnit) {
    ++n;
    term *= 0.8L / n;
  }
  return (n + 1) / 2;
}

// sin r and cos r for 0 <= r <= 0.8 by Horner's rule on the Taylor series, dividing by the
// exact integers (2k)(2k+1) and (2k-1)(2k): each step truncates twice (2 units) and carries the
// error before it with a factor z/((2k)(2k+1)) <= 0.11 (cosine: 0.32 at k = 1), z = r^2 is
// within a unit (0.5 unit in the result), the series' rest within a quarter: each within 4
// units of the value at the r given.
template <int N>
Fixed<N> HornerSeries(const Fixed<N>& z, bool cosine) {
  constexpr int K = HornerSteps<N>();
  Fixed<N> t = One<N>();
  for (Limb k = K; k >= 1; --k) {
    const Limb divisor = cosine ? (2 * k - 1) * (2 * k) : (2 * k) * (2 * k + 1);
    t = Subtract(One<N>(), DivideBySmall(Multiply(z, t), divisor));
  }
  return t;
}

template <int N>
Fixed<N> SinOrCosOfFixed(const Fixed<N>& r, bool cosine) {
  const Fixed<N> series = HornerSeries(Multiply(r, r), cosine);
  return cosine ? series : Multiply(r, series);
}

template <int N>
void SinCosOfFixed(const Fixed<N>& r, Fixed<N>& sine, Fixed<N>& cosine) {
  sine = SinOrCosOfFixed(r, false);
  cosine = SinOrCosOfFixed(r, true);
}

// The sine (or cosine) of x from its reduction: x = k pi/2 + r, sin x = sin r, cos r, -sin r,
// -cos r by k mod 4, cos x = sin(x + pi/2). Within 4 + 4 units.
template <int N>
SignedFixed<N> SinOfQuadrant(Real x, unsigned shift) {
  const FixedReduction<N> reduced = ReduceExactly<N>(x);
  const unsigned quadrant = (reduced.quadrant + shift) & 3;
  if ((quadrant & 1) == 0)
    return {SinOrCosOfFixed(reduced.r, false), reduced.negative != (quadrant == 2)};
  return {SinOrCosOfFixed(reduced.r, true), quadrant == 3};
}

template <int N>
bool RoundSigned(const SignedFixed<N>& v, Limb error, Real& rounded) {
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

template <int N>
SignedFixed<N> SinValue(Real x) {
  return SinOfQuadrant<N>(x, 0);
}

template <int N>
SignedFixed<N> CosValue(Real x) {
  return SinOfQuadrant<N>(x, 1);
}

// atan a = Y0 + atan(tan(atan a - Y0)) with Y0 the approximation, exact in fixed point, and
// tan(atan a - Y0) = (a cos Y0 - sin Y0)/(cos Y0 + a sin Y0). Numerator and denominator are
// scaled by 2^-t, t the exponent of a plus one when a >= 1, so that a 2^-t = 0.m is the mantissa
// as a fraction. Sine and cosine are within 5 units (a quarter turn from pi/2 - Y0 adds 1), the
// scaled numerator and denominator within 12; the denominator is above 0.35, so the quotient is
// within 35 units from them. The quotient Q comes from N + 2 extended divisions of the residual,
// each gaining 62 bits from |Q| < 2^-60 (so the residual ends at its truncations, below 3
// units), each within 3 units: (3 (N + 2) + 3) / 0.35 more; atan Q = Q - Q^3/3 + ... adds 4. In
// all at most 35 + 9 (N + 3) + 4 units, 147 for N = 9.
template <int N>
Fixed<N> ArcTanValue(Real a, RealPair approximation) {
  SignedFixed<N> y0 = {FixedFromReal<N>(approximation.hi), false};
  y0 = Add(y0, SignedFromReal<N>(approximation.lo));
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

template SignedFixed<5> SinValue<5>(Real x);
template SignedFixed<9> SinValue<9>(Real x);
template SignedFixed<5> CosValue<5>(Real x);
template SignedFixed<9> CosValue<9>(Real x);
template Fixed<5> ArcTanValue<5>(Real a, RealPair approximation);
template Fixed<9> ArcTanValue<9>(Real a, RealPair approximation);

// The second precision settles what the first cannot; what it cannot settle either is
// rounded as it stands.
Real AccurateSin(Real x) {
  Real rounded;
  if (RoundSigned(SinValue<5>(x), SIN_COS_VALUE_ERROR, rounded)) return rounded;
  RoundSigned(SinValue<9>(x), SIN_COS_VALUE_ERROR, rounded);
  return rounded;
}

Real AccurateCos(Real x) {
  Real rounded;
  if (RoundSigned(CosValue<5>(x), SIN_COS_VALUE_ERROR, rounded)) return rounded;
  RoundSigned(CosValue<9>(x), SIN_COS_VALUE_ERROR, rounded);
  return rounded;
}

Real AccurateArcTan(Real a, RealPair approximation) {
  Real rounded;
  if (RoundFixed(ArcTanValue<5>(a, approximation), ARC_TAN_VALUE_ERROR, rounded)) return rounded;
  RoundFixed(ArcTanValue<9>(a, approximation), ARC_TAN_VALUE_ERROR, rounded);
  return rounded;
}
