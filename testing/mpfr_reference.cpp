#include "testing/mpfr_reference.hpp"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "testing/real_conversions.hpp"
#include "trig/trig.hpp"

namespace {

__extension__ using Wide = unsigned __int128;
__extension__ using SignedWide = __int128;

// MPFR keeps the constants it computes (pi for the reduction of large arguments among them) in
// caches of each thread; a thread that used them frees them when it ends, so that the tests'
// threads leave no memory behind for the leak checker.
struct ThreadCaches {
  ThreadCaches() = default;
  ~ThreadCaches() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
  ThreadCaches(const ThreadCaches&) = delete;
  ThreadCaches& operator=(const ThreadCaches&) = delete;
};

void FreeCachesAtThreadEnd() { static thread_local const ThreadCaches caches; }

// An mpfr_t that frees itself.
struct Number {
  mpfr_t v;
  explicit Number(mpfr_prec_t precision) {
    FreeCachesAtThreadEnd();
    mpfr_init2(v, precision);
  }
  ~Number() { mpfr_clear(v); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
};

int Apply(TrigFunction f, mpfr_ptr y, mpfr_srcptr x) {
  switch (f) {
    case TrigFunction::SIN:
      return mpfr_sin(y, x, MPFR_RNDN);
    case TrigFunction::COS:
      return mpfr_cos(y, x, MPFR_RNDN);
    case TrigFunction::ARC_TAN:
      return mpfr_atan(y, x, MPFR_RNDN);
  }
  return 0;
}

// log2 |d| pi/2 for the distance d of m gamma from the nearest integer.
double ApproachOf(std::uint64_t m, const Number& gamma, const Number& halfPi) {
  Number t(mpfr_get_prec(gamma.v) + 64);
  mpfr_mul_ui(t.v, gamma.v, m, MPFR_RNDN);
  Number nearest(mpfr_get_prec(t.v));
  mpfr_rint(nearest.v, t.v, MPFR_RNDN);
  mpfr_sub(t.v, t.v, nearest.v, MPFR_RNDN);
  mpfr_abs(t.v, t.v, MPFR_RNDN);
  mpfr_mul(t.v, t.v, halfPi.v, MPFR_RNDN);
  long exponent = 0;
  const double mantissa = mpfr_get_d_2exp(&exponent, t.v, MPFR_RNDN);
  return std::log2(mantissa) + static_cast<double>(exponent);
}

// The signed distance of m gamma from the nearest integer.
long double SignedDistance(std::uint64_t m, const Number& gamma) {
  Number t(mpfr_get_prec(gamma.v) + 64);
  mpfr_mul_ui(t.v, gamma.v, m, MPFR_RNDN);
  Number nearest(mpfr_get_prec(t.v));
  mpfr_rint(nearest.v, t.v, MPFR_RNDN);
  mpfr_sub(t.v, t.v, nearest.v, MPFR_RNDN);
  return mpfr_get_ld(t.v, MPFR_RNDN);
}

}  // namespace

void SetMpfr(mpfr_ptr v, Real x) {
  static_assert(sizeof(unsigned long) >= sizeof(std::uint64_t), "a mantissa in one limb");
  const RealBits bits = BitsOfReal(x);
  const int field = bits.signExponent & REAL_EXPONENT_MASK;
  const int sign = (bits.signExponent & REAL_SIGN_BIT) != 0 ? -1 : 1;
  if (field == REAL_EXPONENT_MASK && bits.mantissa == REAL_LEADING_BIT) {
    mpfr_set_inf(v, sign);
  } else if (field == REAL_EXPONENT_MASK ||
             (field != 0 && (bits.mantissa & REAL_LEADING_BIT) == 0)) {
    mpfr_set_nan(v);
  } else {  // subnormals have the scale of field 1
    mpfr_set_ui_2exp(v, bits.mantissa, (field != 0 ? field : 1) - REAL_EXPONENT_BIAS - 63,
                     MPFR_RNDN);
    mpfr_setsign(v, v, sign < 0, MPFR_RNDN);
  }
}

// v scaled so that the last place of the result is 1, and rounded to an integer in MPFR.
Real RealOfMpfr(mpfr_srcptr v, mpfr_rnd_t rounding) {
  const std::uint16_t sign = mpfr_signbit(v) != 0 ? REAL_SIGN_BIT : 0;
  if (mpfr_nan_p(v) != 0) return RealFromBits(REAL_EXPONENT_MASK, REAL_QUIET_NAN_MANTISSA);
  if (mpfr_inf_p(v) != 0)
    return RealFromBits(static_cast<std::uint16_t>(sign | REAL_EXPONENT_MASK), REAL_LEADING_BIT);
  if (mpfr_zero_p(v) != 0) return RealFromBits(sign, 0);
  // |v| = 0.1... 2^E: 2^(E-1) <= |v| < 2^E, and the last place is 2^(max(E - 1, -16382) - 63).
  const long lastPlace =
      std::max(static_cast<long>(mpfr_get_exp(v)) - 1, 1L - REAL_EXPONENT_BIAS) - 63;
  Number units(std::max<mpfr_prec_t>(mpfr_get_prec(v), 66));
  mpfr_abs(units.v, v, MPFR_RNDN);
  mpfr_mul_2si(units.v, units.v, -lastPlace, MPFR_RNDN);
  // Towards minus or plus infinity, a negative v's magnitude rounds the other way.
  if (sign != 0 && rounding == MPFR_RNDD)
    rounding = MPFR_RNDU;
  else if (sign != 0 && rounding == MPFR_RNDU)
    rounding = MPFR_RNDD;
  mpfr_rint(units.v, units.v, rounding);
  long field = lastPlace + 63 + REAL_EXPONENT_BIAS;
  std::uint64_t mantissa = 0;
  if (mpfr_cmp_ui_2exp(units.v, 1, 64) >= 0) {  // rounded up to 2^64: one place up
    mantissa = REAL_LEADING_BIT;
    ++field;
  } else {
    mantissa = mpfr_get_ui(units.v, MPFR_RNDN);
    if ((mantissa & REAL_LEADING_BIT) == 0) field = 0;  // a subnormal, or zero
  }
  if (field >= REAL_EXPONENT_MASK)
    return RealFromBits(static_cast<std::uint16_t>(sign | REAL_EXPONENT_MASK), REAL_LEADING_BIT);
  return RealFromBits(static_cast<std::uint16_t>(sign | field), mantissa);
}

Real Reference(TrigFunction f, Real x) {
  Number a(64);
  Number y(64);
  SetMpfr(a.v, x);
  Apply(f, y.v, a.v);
  return RealOfMpfr(y.v);
}

double MidpointDistance(TrigFunction f, Real x) {
  Number a(64);
  Number y(400);
  SetMpfr(a.v, x);
  Apply(f, y.v, a.v);
  mpfr_abs(y.v, y.v, MPFR_RNDN);
  // y = 0.1... 2^E, so the last place of its 64 bits is 2^(E-64).
  mpfr_mul_2si(y.v, y.v, 64 - mpfr_get_exp(y.v), MPFR_RNDN);
  mpfr_frac(y.v, y.v, MPFR_RNDN);
  mpfr_sub_d(y.v, y.v, 0.5, MPFR_RNDN);
  mpfr_abs(y.v, y.v, MPFR_RNDN);
  long exponent = 0;
  const double mantissa = mpfr_get_d_2exp(&exponent, y.v, MPFR_RNDN);
  return std::log2(mantissa) + static_cast<double>(exponent);
}

unsigned Disagreements(Real x) {
  const Real sine = Sin(x);
  const Real cosine = Cos(x);
  Real pairSine;
  Real pairCosine;
  SinCos(x, pairSine, pairCosine);
  unsigned found = 0;
  if (!SameReal(sine, Reference(TrigFunction::SIN, x))) found |= 1;
  if (!SameReal(cosine, Reference(TrigFunction::COS, x))) found |= 2;
  if (!SameReal(ArcTan(x), Reference(TrigFunction::ARC_TAN, x))) found |= 4;
  if (!SameReal(pairSine, sine) || !SameReal(pairCosine, cosine)) found |= 8;
  return found;
}

std::vector<Real> Neighbours(Real x, int below, int above) {
  std::vector<Real> around;
  Real y = x;
  for (int n = 0; n < below; ++n) y = NextReal(y, 0);
  for (int n = 0; n < below + 1 + above; ++n) {
    around.push_back(y);
    y = NextReal(y, 2 * (y / 2) + y / 4);  // away from zero, without overflow
  }
  return around;
}

Real NearestMultipleOfPi(Real k, unsigned long divisor) {
  Number pi(256);
  mpfr_const_pi(pi.v, MPFR_RNDN);
  Number multiple(256);
  SetMpfr(multiple.v, k);
  mpfr_mul(multiple.v, multiple.v, pi.v, MPFR_RNDN);
  mpfr_div_ui(multiple.v, multiple.v, divisor, MPFR_RNDN);
  return RealOfMpfr(multiple.v);
}

bool SameReal(Real a, Real b) {
  const RealBits x = BitsOfReal(a);
  const RealBits y = BitsOfReal(b);
  return x.mantissa == y.mantissa && x.signExponent == y.signExponent;
}

std::string HexText(Real x) {
  char text[32];
  const RealBits bits = BitsOfReal(x);
  std::snprintf(text, sizeof text, "%04X:%016llX", bits.signExponent,
                static_cast<unsigned long long>(bits.mantissa));
  return text;
}

std::vector<ClosestApproach> ClosestApproaches(int first, int last) {
  constexpr mpfr_prec_t FRACTION_PRECISION = 600;
  Number twoOverPi(16384 + 64 + FRACTION_PRECISION);
  mpfr_const_pi(twoOverPi.v, MPFR_RNDN);
  Number halfPi(FRACTION_PRECISION);
  mpfr_div_2ui(halfPi.v, twoOverPi.v, 1, MPFR_RNDN);
  mpfr_ui_div(twoOverPi.v, 2, twoOverPi.v, MPFR_RNDN);

  std::vector<ClosestApproach> found;
  constexpr Wide LIMIT = static_cast<Wide>(1) << 64;
  constexpr std::uint64_t LOW = std::uint64_t{1} << 63;
  for (int e = first; e <= last; ++e) {
    // x = m 2^(e-63) and x 2/pi = m gamma (mod 1), gamma = frac(2^(e-63) 2/pi).
    Number gamma(FRACTION_PRECISION);
    Number shifted(mpfr_get_prec(twoOverPi.v));
    mpfr_mul_2si(shifted.v, twoOverPi.v, e - 63, MPFR_RNDN);
    mpfr_frac(gamma.v, shifted.v, MPFR_RNDN);
    // Continued fraction: the convergents' denominators q below 2^64; the last, qLast, is the
    // best approximation, so no m below the next denominator (>= 2^64) comes closer.
    Number rest(FRACTION_PRECISION);
    mpfr_set(rest.v, gamma.v, MPFR_RNDN);
    Wide qBefore = 0;
    Wide qLast = 1;
    while (mpfr_zero_p(rest.v) == 0) {
      mpfr_ui_div(rest.v, 1, rest.v, MPFR_RNDN);
      Number whole(FRACTION_PRECISION);
      mpfr_floor(whole.v, rest.v);
      mpfr_sub(rest.v, rest.v, whole.v, MPFR_RNDN);
      if (mpfr_cmp_ui_2exp(whole.v, 1, 64) >= 0) break;
      const auto a = static_cast<Wide>(mpfr_get_ui(whole.v, MPFR_RNDN));
      const Wide qNext = a * qLast + qBefore;
      if (qNext >= LIMIT) break;
      qBefore = qLast;
      qLast = qNext;
    }
    const auto q = static_cast<std::uint64_t>(qLast);
    const auto qPrevious = static_cast<std::uint64_t>(qBefore);
    ClosestApproach approach{e, ApproachOf(q, gamma, halfPi), 0, 1e9};
    // Every m below 2^64 is a q + b qPrevious for integers a, b, and m gamma is then within
    // a dq + b dPrevious of an integer (dq, dPrevious: the signed distances of q gamma and
    // qPrevious gamma, of opposite signs). Small |b| with a near -b dPrevious/dq, or at an end
    // of the range, give the close ones.
    const long double dq = SignedDistance(q, gamma);
    const long double dPrevious = qPrevious != 0 ? SignedDistance(qPrevious, gamma) : 0;
    std::vector<std::pair<long double, std::uint64_t>> candidates;
    for (long b = -64; b <= 64; ++b) {
      const SignedWide offset = static_cast<SignedWide>(b) * qPrevious;
      const SignedWide aLeast = (static_cast<SignedWide>(LOW) - offset + q - 1) / q;
      const SignedWide aMost = (static_cast<SignedWide>(LIMIT) - 1 - offset) / q;
      const long double best = dq != 0 ? -static_cast<long double>(b) * dPrevious / dq : 0;
      const SignedWide near = static_cast<SignedWide>(best);
      for (SignedWide a : {aLeast, aMost, near - 1, near, near + 1}) {
        if (a < aLeast || a > aMost || a < 0) continue;
        const SignedWide m = a * q + offset;
        if (m < static_cast<SignedWide>(LOW) || m >= static_cast<SignedWide>(LIMIT)) continue;
        const long double d = std::fabs(static_cast<long double>(a) * dq + b * dPrevious);
        candidates.emplace_back(d, static_cast<std::uint64_t>(m));
      }
    }
    std::sort(candidates.begin(), candidates.end());
    for (std::size_t n = 0; n < candidates.size() && n < 4; ++n) {
      const double d = ApproachOf(candidates[n].second, gamma, halfPi);
      if (d < approach.distance) {
        approach.distance = d;
        approach.x = RealFromMantissa(candidates[n].second, e);
      }
    }
    found.push_back(approach);
  }
  return found;
}
