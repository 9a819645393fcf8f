#include "trig/accurate.hpp"

#include "trig/reduction.hpp"
#include "trig/tables.hpp"

namespace trig {

namespace {

// 1/n! on 10 limbs, each from the one before by a division that truncates: below the exact
// value by less than 1 + 1/n + 1/(n (n-1)) + ... < 2 units of the tenth limb; cut to 9 limbs,
// by less than a unit and 2^-63.
constexpr std::array<Fixed<9>, RECIPROCAL_FACTORIAL_COUNT> ReciprocalFactorials() {
  std::array<Fixed<9>, RECIPROCAL_FACTORIAL_COUNT> table{};
  Fixed<10> f;
  f.limb[0] = 1;
  for (int n = 0; n < RECIPROCAL_FACTORIAL_COUNT; ++n) {
    if (n > 1) f = DivideBySmall(f, static_cast<Limb>(n));
    for (int k = 0; k < 9; ++k) table[static_cast<std::size_t>(n)].limb[k] = f.limb[k];
  }
  return table;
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

constexpr std::array<Fixed<9>, RECIPROCAL_FACTORIAL_COUNT> FACTORIALS = ReciprocalFactorials();

// 1/n! on N limbs: below the exact value by less than 1 + 2^-60 units.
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

// The Taylor sum of sin r / r (first = 1) or of cos r (first = 0) in z = r^2 <= 0.62:
// sum over k = 0..K of (-1)^k z^k/(2k + first)!, by Horner's rule from the innermost
// coefficient, t = 1/(2k + first)! - z t. Every t lies below its coefficient, so the product
// skips the leading limbs that are zero in that, as in z, and no difference is negative. Each
// step adds the coefficient's error and the product's (1 + 2^-60 + N units) to the error
// before it times z: the sum is within (N + 1.001)/(1 - 0.62) = 2.64 (N + 1) units.
template <int N>
Fixed<N> TaylorSum(const Fixed<N>& z, int first) {
  constexpr int K = HornerSteps<N>();
  static_assert(2 * K + 1 < RECIPROCAL_FACTORIAL_COUNT);
  static constexpr std::array<int, RECIPROCAL_FACTORIAL_COUNT> ZEROS = FactorialZeros<N>();
  Fixed<N> t = ReciprocalFactorial<N>(2 * K + first);
  for (int k = K - 1; k >= 0; --k) {
    const int n = 2 * k + first;
    t = Subtract(ReciprocalFactorial<N>(n), TimesZ(z, t, ZEROS[static_cast<std::size_t>(n) + 2]));
  }
  return t;
}

// sin r and cos r for 0 <= r <= pi/4 + 2^-60, r within `error` units: z = r^2 is within
// 1 + 1.58 error units, the sums within 2.64 (N + 1) units of theirs at the z computed, which
// moves them by z's error times 1/6 and 1/2, and the rests of the series add a quarter unit.
// The sine r S(z) adds the product's unit and S error. So for r exact (the arctangent's
// angles) the sine is within 1 + 0.79 (2.64 (N + 1) + 0.42) + 1 units, the cosine within
// 2.64 (N + 1) + 1.55: 28 units for N = 9. For r within 4 units (the reduction) the sine is
// within 1 + 0.79 (2.64 (N + 1) + 1.47) + 4, the cosine within 2.64 (N + 1) + 3.9: 26.9 and
// 30.3 units for N = 9, 18.6 and 19.7 for N = 5.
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

constinit const std::array<Fixed<9>, RECIPROCAL_FACTORIAL_COUNT> RECIPROCAL_FACTORIALS = FACTORIALS;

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
// as a fraction. Sine and cosine are within 28 units (a quarter turn from pi/2 - Y0 adds 1 to
// the angle), the scaled numerator and denominator within 59; the denominator is above 0.35,
// so the quotient is within 169 units from them. The quotient Q comes from N + 2 extended
// divisions of the residual, each gaining 62 bits from |Q| < 2^-60 (so the residual ends at
// its truncations, below 3 units), each within 3 units: (3 (N + 2) + 3) / 0.35 more; atan Q =
// Q - Q^3/3 + ... adds 4. In all at most 169 + 9 (N + 3) + 4 units, 281 for N = 9.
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

template SignedFixed<5> SinValue<5>(Real x);
template SignedFixed<9> SinValue<9>(Real x);
template SignedFixed<5> CosValue<5>(Real x);
template SignedFixed<9> CosValue<9>(Real x);
template Fixed<5> ArcTanValue<5>(Real a, const FastValue& approximation);
template Fixed<9> ArcTanValue<9>(Real a, const FastValue& approximation);

namespace {

// The second precision settles what the first cannot; what it cannot settle either is
// rounded as it stands.
template <SignedFixed<5> (*FIRST)(Real), SignedFixed<9> (*SECOND)(Real)>
Real RoundedInTwoPrecisions(Real x) {
  Real rounded;
  if (RoundSigned(FIRST(x), SIN_COS_VALUE_ERROR, rounded)) return rounded;
  RoundSigned(SECOND(x), SIN_COS_VALUE_ERROR, rounded);
  return rounded;
}

}  // namespace

Real AccurateSin(Limb m, int e) {
  return RoundedInTwoPrecisions<SinValue<5>, SinValue<9>>(RealFromMantissa(m, e));
}

Real AccurateCos(Limb m, int e) {
  return RoundedInTwoPrecisions<CosValue<5>, CosValue<9>>(RealFromMantissa(m, e));
}

Real AccurateArcTan(Limb m, int e, const FastValue& approximation) {
  const Real a = RealFromMantissa(m, e);
  Real rounded;
  if (RoundFixed(ArcTanValue<5>(a, approximation), ARC_TAN_VALUE_ERROR, rounded)) return rounded;
  RoundFixed(ArcTanValue<9>(a, approximation), ARC_TAN_VALUE_ERROR, rounded);
  return rounded;
}

}  // namespace trig
