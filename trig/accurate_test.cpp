// The error bounds that the rounding tests rely on, against MPFR at 1200 bits and more: the
// reduced argument, the fast kernels, and the fixed-point values of the accurate path on its
// first rung and on the run-time rung; the ladder's climb.
#include "trig/accurate.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include "testing/mpfr_reference.hpp"
#include "testing/real_conversions.hpp"
#include "trig/fast_path.hpp"
#include "trig/kernels.hpp"
#include "trig/reduction.hpp"
#include "trig/tables.hpp"
#include "trig/trig.hpp"

// Every allocation of this test program is counted, so that a test can see which paths make
// one.
namespace {
long allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t /*size*/) noexcept { std::free(p); }

namespace trig {
namespace {

constexpr mpfr_prec_t PRECISION = 1200;

struct Number {
  mpfr_t v;
  explicit Number(mpfr_prec_t precision = PRECISION) { mpfr_init2(v, precision); }
  ~Number() { mpfr_clear(v); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
};

// The value of a fixed-point number (mpfr's precision must hold its bits).
template <FixedPoint F>
void SetFixed(mpfr_t target, const F& a, bool negative) {
  const int n = LIMB_COUNT(a);
  mpfr_set_ui(target, 0, MPFR_RNDN);
  for (int k = 0; k < n; ++k) {
    mpfr_mul_2ui(target, target, 64, MPFR_RNDN);
    mpfr_add_ui(target, target, a.limb[k], MPFR_RNDN);
  }
  mpfr_div_2ui(target, target, 64UL * static_cast<unsigned long>(n - 1), MPFR_RNDN);
  if (negative) mpfr_neg(target, target, MPFR_RNDN);
}

// log2 |a - b| / scale.
double Log2Ratio(const mpfr_t a, const mpfr_t b, const mpfr_t scale) {
  Number d;
  mpfr_sub(d.v, a, b, MPFR_RNDN);
  mpfr_div(d.v, d.v, scale, MPFR_RNDN);
  mpfr_abs(d.v, d.v, MPFR_RNDN);
  if (mpfr_zero_p(d.v) != 0) return -10000;
  long exponent = 0;
  const double mantissa = mpfr_get_d_2exp(&exponent, d.v, MPFR_RNDN);
  return std::log2(mantissa) + static_cast<double>(exponent);
}

// Arguments of every range; the closest approaches to multiples of pi/2 among them; next to
// the multiples of pi/4 (the largest reduced arguments, and the smallest at odd multiples of
// pi/2) from pi/4 to 2^62; and next to 1, where the arctangent's angle reaches pi/4.
std::vector<Real> Arguments(int count) {
  std::mt19937_64 generator(1618033988);
  std::vector<Real> arguments;
  for (int n = 0; n < count; ++n) {
    const int e = -20 + static_cast<int>(generator() % (n % 4 == 0 ? 16400 : 40));
    arguments.push_back(RealFromMantissa(generator() | (Limb{1} << 63), e));
  }
  for (const ClosestApproach& a : ClosestApproaches(0, 40)) arguments.push_back(a.x);
  std::vector<Real> multiples;
  for (int k = 1; k <= 12; ++k) multiples.push_back(k);
  for (int e = 4; e <= 62; e += 2) multiples.push_back(Round(Ldexp(RealFromDecimal("1.2"), e)));
  for (Real k : multiples)
    for (Real x : Neighbours(NearestMultipleOfPi(k, 4), 1, 1)) arguments.push_back(x);
  for (Real x : Neighbours(1, 2, 2)) arguments.push_back(x);
  return arguments;
}

// value 2^(exponent - 127) for a 128-bit value.
void SetWide(mpfr_t target, Wide value, int exponent) {
  mpfr_set_ui(target, HighLimb(value), MPFR_RNDN);
  mpfr_mul_2ui(target, target, 64, MPFR_RNDN);
  mpfr_add_ui(target, target, LowLimb(value), MPFR_RNDN);
  mpfr_mul_2si(target, target, exponent - 127, MPFR_RNDN);
}

TEST(ReduceArgument, IsWithinItsBoundOfTheExactReduction) {
  // x - k pi/2 needs pi to 16384 bits beyond the 1200 kept of the result.
  constexpr mpfr_prec_t WIDE = 16384 + PRECISION;
  Number pi(WIDE);
  mpfr_const_pi(pi.v, MPFR_RNDN);
  Number quarterPi(WIDE);
  mpfr_div_2ui(quarterPi.v, pi.v, 2, MPFR_RNDN);
  double worst[2] = {-10000, -10000};
  for (Real x : Arguments(5000)) {
    if (x <= PI_OVER_4_BELOW) continue;
    const ReducedArgument reduced = ReduceArgument(MantissaOf(x), ExponentOf(x));
    const bool fixed = reduced.exponent >= FIXED_EXPONENTS;
    if (!fixed) {
      EXPECT_EQ(HighLimb(reduced.r) >> 63, 1u) << HexText(x);
    }
    // k is the nearest integer to y = x 2/pi, or, below 2^20, the other one next to y when y
    // lies within 2^-43 of a half: the one whose residue mod 4 is the quadrant found.
    Number exact(WIDE);
    Number y(WIDE);
    Number k(WIDE);
    SetMpfr(exact.v, x);
    mpfr_mul_2ui(y.v, exact.v, 1, MPFR_RNDN);
    mpfr_div(y.v, y.v, pi.v, MPFR_RNDN);
    mpfr_rint(k.v, y.v, MPFR_RNDN);
    Number quadrantNumber;
    mpfr_fmod_ui(quadrantNumber.v, k.v, 4, MPFR_RNDN);
    const unsigned nearest = static_cast<unsigned>(mpfr_get_ui(quadrantNumber.v, MPFR_RNDN));
    if (reduced.quadrant != nearest) {
      const bool above = reduced.quadrant == ((nearest + 1) & 3);
      EXPECT_TRUE(above || reduced.quadrant == ((nearest + 3) & 3)) << HexText(x);
      if (above)
        mpfr_add_ui(k.v, k.v, 1, MPFR_RNDN);
      else
        mpfr_sub_ui(k.v, k.v, 1, MPFR_RNDN);
      Number offHalf(WIDE);
      mpfr_sub(offHalf.v, y.v, k.v, MPFR_RNDN);
      mpfr_abs(offHalf.v, offHalf.v, MPFR_RNDN);
      mpfr_sub_d(offHalf.v, offHalf.v, 0.5, MPFR_RNDN);
      EXPECT_LE(mpfr_cmp_d(offHalf.v, 0x1p-43), 0) << HexText(x);
      EXPECT_LT(ExponentOf(x), CODY_WAITE_EXPONENTS) << HexText(x);
    }
    mpfr_mul(k.v, k.v, pi.v, MPFR_RNDN);
    mpfr_div_2ui(k.v, k.v, 1, MPFR_RNDN);
    mpfr_sub(exact.v, exact.v, k.v, MPFR_RNDN);
    EXPECT_EQ(reduced.negative, mpfr_sgn(exact.v) < 0) << HexText(x);
    mpfr_abs(exact.v, exact.v, MPFR_RNDN);
    // |r| <= pi/4 + 2^-42
    Number largest(WIDE);
    mpfr_add_d(largest.v, quarterPi.v, 0x1p-42, MPFR_RNDN);
    EXPECT_LE(mpfr_cmp(exact.v, largest.v), 0) << HexText(x);
    if (fixed) {
      EXPECT_GE(mpfr_get_exp(exact.v), -7) << HexText(x);  // |r| >= 2^-8
    }
    Number computed;
    SetWide(computed.v, reduced.r, fixed ? -1 : reduced.exponent);
    const double error = Log2Ratio(computed.v, exact.v, exact.v);
    const bool small = ExponentOf(x) < CODY_WAITE_EXPONENTS;
    // The fixed point form adds its truncation, 2^-128.
    EXPECT_LE(error, (small ? CODY_WAITE_ERROR : PAYNE_HANEK_ERROR) + (fixed ? 0.01 : 0))
        << HexText(x);
    worst[small ? 0 : 1] = std::max(worst[small ? 0 : 1], error);
  }
  std::printf(
      "  largest relative errors of the reduced argument: 2^%.1f below 2^20 (bound 2^%.2f), "
      "2^%.1f above (2^%.2f)\n",
      worst[0], CODY_WAITE_ERROR, worst[1], PAYNE_HANEK_ERROR);
}

// Reduced arguments in (0, pi/4 + 2^-42], in the form of ReducedArgument: every eighth below
// 2^-8 down to 2^-78 (below the closest approach to a multiple of pi/2), normalised; the
// others above in fixed point, among them the table's points j/128 and the midpoints between
// them, where |h| is largest, and their neighbours: 2^-8 itself (j = 1, h = -2^-8, the worst
// for the sine) and the largest below it; and the largest reduced arguments, next to pi/4 and
// pi/4 + 2^-42.
std::vector<std::pair<Wide, int>> ReducedArguments(int count) {
  std::mt19937_64 generator(577215664);
  std::vector<std::pair<Wide, int>> arguments;
  const Wide quarterPi = HALF_PI_127 - 1;  // pi/4 2^128, below
  for (int n = 0; n < count; ++n) {
    const int exponent = n % 8 == 0 ? -9 - static_cast<int>(generator() % 70)
                                    : -1 - static_cast<int>(generator() % 8);
    Wide r = WideOf(generator() | (Limb{1} << 63), generator());
    if (exponent == -1 && r > quarterPi) r = quarterPi - (r - quarterPi);
    arguments.emplace_back(exponent >= FIXED_EXPONENTS ? r >> (-1 - exponent) : r, exponent);
  }
  for (int half = 1; half <= 2 * SIN_COS_TABLE_SIZE; ++half) {
    // half/256 in fixed point.
    const Wide r = Wide{static_cast<unsigned>(half)} << 120;
    if (r > quarterPi) break;
    const int e = static_cast<int>(std::bit_width(static_cast<unsigned>(half))) - 1 - 8;
    for (Wide neighbour : {r - 1, r, r + 1})
      if (neighbour >= Wide{1} << 120) arguments.emplace_back(neighbour, e);
  }
  arguments.emplace_back(~Wide{0}, FIXED_EXPONENTS - 1);  // the largest below 2^-8
  const Wide largest = quarterPi + (Wide{1} << 86);       // pi/4 + 2^-42
  for (Wide r : {quarterPi - 1, quarterPi, quarterPi + 1, quarterPi + 2, largest - 1, largest})
    arguments.emplace_back(r, -1);
  return arguments;
}

TEST(Kernels, StayWithinTheirBounds) {
  double worst[3] = {-10000, -10000, -10000};
  const double bounds[3] = {SIN_KERNEL_ERROR, COS_KERNEL_ERROR, ARC_TAN_KERNEL_ERROR};
  Number a;
  Number exact;
  Number computed;
  Number unit;
  const auto check = [&](const FastValue& v, int f, const char* what) {
    const int e = static_cast<int>(v.signExponent & REAL_EXPONENT_MASK) - REAL_EXPONENT_BIAS;
    SetWide(computed.v, v.value, e);
    const double error = Log2Ratio(computed.v, exact.v, exact.v);
    worst[f] = std::max(worst[f], error);
    // In units of the value's last bit, against FAST_ERROR.
    mpfr_sub(unit.v, computed.v, exact.v, MPFR_RNDN);
    mpfr_mul_2si(unit.v, unit.v, 127 - e, MPFR_RNDN);
    mpfr_abs(unit.v, unit.v, MPFR_RNDN);
    EXPECT_EQ(HighLimb(v.value) >> 63, 1u) << what;
    return error <= bounds[f] && mpfr_cmp_ui(unit.v, FAST_ERROR) <= 0;
  };
  for (const auto& [r, exponent] : ReducedArguments(40000)) {
    SetWide(a.v, r, exponent >= FIXED_EXPONENTS ? -1 : exponent);
    mpfr_sin(exact.v, a.v, MPFR_RNDN);
    ASSERT_TRUE(check(SinOrCosKernel(r, exponent, false, false), 0, "sine"))
        << exponent << " " << HighLimb(r) << " " << LowLimb(r);
    mpfr_cos(exact.v, a.v, MPFR_RNDN);
    ASSERT_TRUE(check(SinOrCosKernel(r, exponent, true, false), 1, "cosine"))
        << exponent << " " << HighLimb(r) << " " << LowLimb(r);
    FastValue sine;
    FastValue cosine;
    SinCosKernel(r, exponent, false, true, sine, cosine);
    ASSERT_TRUE(check(cosine, 1, "cosine of both"))
        << exponent << " " << HighLimb(r) << " " << LowLimb(r);
    const FastValue alone = SinOrCosKernel(r, exponent, false, false);
    EXPECT_TRUE(sine.value == alone.value && sine.signExponent == alone.signExponent);
    EXPECT_TRUE((cosine.signExponent & REAL_SIGN_BIT) != 0 &&
                (sine.signExponent & REAL_SIGN_BIT) == 0);
  }
  // Arctangents of 2^-32 to 2^65: random ones, the table's points and midpoints up to 1 and
  // their reciprocals above, the edges 2^-8, 1, 256, and the ends 2^-32 and 2^65.
  std::mt19937_64 generator(1414213562);
  std::vector<Real> atanArguments;
  atanArguments.reserve(40000 + 2 * 256 * 3 + 2);
  for (int n = 0; n < 40000; ++n)
    atanArguments.push_back(
        RealFromMantissa(generator() | (Limb{1} << 63), -32 + static_cast<int>(n % 97)));
  for (int half = 1; half <= 256; ++half)
    for (Real x : {Real(half) / 256, Real(256) / half})
      for (Real y : Neighbours(x, 1, 1)) atanArguments.push_back(y);
  for (Real x : {Real{0x1p-32}, NextReal(Real{0x1p65}, 0)}) atanArguments.push_back(x);
  for (Real x : atanArguments) {
    SetMpfr(a.v, x);
    mpfr_atan(exact.v, a.v, MPFR_RNDN);
    ASSERT_TRUE(check(ArcTanKernel(MantissaOf(x), ExponentOf(x), false), 2, "arctangent"))
        << HexText(x);
  }
  std::printf(
      "  largest relative errors: sine 2^%.2f (bound 2^%.2f), cosine 2^%.2f (2^%.2f), "
      "arctangent 2^%.2f (2^%.2f)\n",
      worst[0], bounds[0], worst[1], bounds[1], worst[2], bounds[2]);
}

// The direct path, pi/4 < x < 8: its values within DIRECT_KERNEL_ERROR and FAST_ERROR with the
// signs of the exact ones, its refusals only where they are due (beyond the table, from
// 804.5/128 on; where the exact value lies within a hair above 2^-8 or below it, next to the
// multiples of pi/2; or within a hair of 1), both values of DirectSinCosKernel those of the
// sine's and the cosine's alone. Over random arguments, the table's points and the midpoints
// between them with their neighbours, the neighbours of the multiples of pi/2 and pi/4 and of
// 804.5/128, and the largest arguments below 8 (whose table point once wrapped round).
TEST(Kernels, DirectPathStaysWithinItsBoundAndServesWhereItCan) {
  std::mt19937_64 generator(2236067977);
  std::vector<Real> arguments;
  for (int n = 0; n < 40000; ++n) {
    const Real x = RealFromMantissa(generator() | (Limb{1} << 63), -1 + n % 4);
    if (x > PI_OVER_4_BELOW) arguments.push_back(x);
  }
  const std::size_t randomArguments = arguments.size();
  for (int half = 2 * REDUCED_TABLE_SIZE - 1; half <= 2 * SIN_COS_TABLE_SIZE + 3; ++half)
    for (Real x : Neighbours(Real(half) / 256, 1, 1)) arguments.push_back(x);
  for (int k = 2; k <= 10; ++k) {
    const Real multiple = NearestMultipleOfPi(k, 4);
    for (Real x : Neighbours(multiple, 3, 3)) arguments.push_back(x);
    // Values from 2^-12 to 2^-7 next to the multiples of pi/2.
    for (int s = 7; s <= 12; ++s)
      for (Real offset : {Ldexp(1, -s), -Ldexp(1, -s)}) arguments.push_back(multiple + offset);
  }
  for (Real x : Neighbours(NextReal(Real{8}, 0), 3, 0)) arguments.push_back(x);
  Number a;
  Number exact[2];
  Number computed;
  Number unit;
  Number magnitude;
  Number rest;
  double worst = -10000;
  long served = 0;
  long randomEligible = 0;
  long randomServed = 0;
  for (std::size_t n = 0; n < arguments.size(); ++n) {
    const Real x = arguments[n];
    const bool beyond = x * 128 >= SIN_COS_TABLE_SIZE + Real{0.5};
    const bool random = n < randomArguments;
    if (random && !beyond) randomEligible += 2;
    SetMpfr(a.v, x);
    mpfr_sin(exact[0].v, a.v, MPFR_RNDN);
    mpfr_cos(exact[1].v, a.v, MPFR_RNDN);
    const Limb m = MantissaOf(x);
    const int e = ExponentOf(x);
    FastValue values[2];
    bool direct[2];
    for (int f = 0; f < 2; ++f) {
      direct[f] = DirectSinOrCosKernel(m, e, f == 1, false, values[f]);
      mpfr_abs(magnitude.v, exact[f].v, MPFR_RNDN);
      if (!direct[f]) {
        // Within a hair above 2^-8 or below it (2^-8 (1 + 2^-60)), or within 2^-60 of 1.
        mpfr_mul_2si(rest.v, magnitude.v, 8, MPFR_RNDN);
        mpfr_sub_ui(rest.v, rest.v, 1, MPFR_RNDN);
        const bool small = mpfr_cmp_d(rest.v, 0x1p-60) < 0;
        mpfr_ui_sub(rest.v, 1, magnitude.v, MPFR_RNDN);
        const bool nearOne = mpfr_cmp_d(rest.v, 0x1p-60) < 0;
        EXPECT_TRUE(small || nearOne || beyond) << HexText(x) << (f == 0 ? " sine" : " cosine");
        continue;
      }
      ++served;
      if (random) ++randomServed;
      const FastValue& v = values[f];
      const int ve = static_cast<int>(v.signExponent & REAL_EXPONENT_MASK) - REAL_EXPONENT_BIAS;
      SetWide(computed.v, v.value, ve);
      if ((v.signExponent & REAL_SIGN_BIT) != 0) mpfr_neg(computed.v, computed.v, MPFR_RNDN);
      EXPECT_EQ(HighLimb(v.value) >> 63, 1u) << HexText(x);
      const double error = Log2Ratio(computed.v, exact[f].v, exact[f].v);
      worst = std::max(worst, error);
      mpfr_sub(unit.v, computed.v, exact[f].v, MPFR_RNDN);
      mpfr_mul_2si(unit.v, unit.v, 127 - ve, MPFR_RNDN);
      mpfr_abs(unit.v, unit.v, MPFR_RNDN);
      ASSERT_TRUE(error <= DIRECT_KERNEL_ERROR && mpfr_cmp_ui(unit.v, FAST_ERROR) <= 0)
          << HexText(x) << (f == 0 ? " sine" : " cosine") << " 2^" << error;
    }
    FastValue sine;
    FastValue cosine;
    const bool both = DirectSinCosKernel(m, e, false, sine, cosine);
    EXPECT_EQ(both, direct[0] && direct[1]) << HexText(x);
    if (both) {
      EXPECT_TRUE(sine.value == values[0].value && sine.signExponent == values[0].signExponent);
      EXPECT_TRUE(cosine.value == values[1].value && cosine.signExponent == values[1].signExponent);
    }
  }
  // It serves all but a sliver next to the axes.
  EXPECT_GT(static_cast<double>(randomServed), 0.98 * static_cast<double>(randomEligible));
  std::printf("  %zu arguments, %ld values served: largest relative error 2^%.2f (bound 2^%.2f)\n",
              arguments.size(), served, worst, DIRECT_KERNEL_ERROR);
}

// The values of one rung of `limbs` limbs: sin x, cos x, atan x.
struct RungValues {
  int limbs;
  std::function<SignedOf<LongFixed>(Real)> sine;
  std::function<SignedOf<LongFixed>(Real)> cosine;
  std::function<LongFixed(Real)> arcTan;
  double arcTanBound;
};

template <int N>
LongFixed AsLong(const Fixed<N>& a) {
  return {std::vector<Limb>(a.limb, a.limb + N)};
}

// The first rung.
RungValues FirstRung() {
  return {FIRST_LIMBS,
          [](Real x) {
            const SignedFixed<FIRST_LIMBS> v = SinValue(x);
            return SignedOf<LongFixed>{AsLong(v.magnitude), v.negative};
          },
          [](Real x) {
            const SignedFixed<FIRST_LIMBS> v = CosValue(x);
            return SignedOf<LongFixed>{AsLong(v.magnitude), v.negative};
          },
          [](Real x) { return AsLong(ArcTanValue(x, FastArcTan(x))); },
          static_cast<double>(ARC_TAN_VALUE_ERROR)};
}

// The run-time rung on `limbs` limbs, its constants computed once.
RungValues LongRungValues(int limbs) {
  const auto constants = std::make_shared<const LongConstants>(LongConstantsOf(limbs));
  return {limbs, [constants](Real x) { return SinValue(x, *constants); },
          [constants](Real x) { return CosValue(x, *constants); },
          [constants](Real x) { return ArcTanValue(x, FastArcTan(x), *constants); },
          static_cast<double>(LongArcTanValueError(limbs))};
}

// Over Arguments(count), every `stride`-th of them.
void ExpectFixedValuesWithinBounds(const RungValues& rung, int count, std::size_t stride = 1) {
  const int N = rung.limbs;
  const double unit = -64.0 * (N - 1);
  // The exact values to 256 bits beyond the last limb.
  const mpfr_prec_t precision = std::max<mpfr_prec_t>(PRECISION, 64 * N + 256);
  double worst[3] = {-10000, -10000, -10000};
  Number one;
  mpfr_set_ui(one.v, 1, MPFR_RNDN);
  const std::vector<Real> all = Arguments(count);
  std::vector<Real> arguments;
  for (std::size_t n = 0; n < all.size(); n += stride) arguments.push_back(all[n]);
  for (Real x : arguments) {
    Number a;
    Number exact(precision);
    Number computed(precision);
    SetMpfr(a.v, x);
    const SignedOf<LongFixed> sine = rung.sine(x);
    SetFixed(computed.v, sine.magnitude, sine.negative);
    mpfr_sin(exact.v, a.v, MPFR_RNDN);
    worst[0] = std::max(worst[0], Log2Ratio(computed.v, exact.v, one.v) - unit);
    const SignedOf<LongFixed> cosine = rung.cosine(x);
    SetFixed(computed.v, cosine.magnitude, cosine.negative);
    mpfr_cos(exact.v, a.v, MPFR_RNDN);
    worst[1] = std::max(worst[1], Log2Ratio(computed.v, exact.v, one.v) - unit);
    if (x >= Real{0x1p-32} && x < Real{0x1p65}) {
      SetFixed(computed.v, rung.arcTan(x), false);
      mpfr_atan(exact.v, a.v, MPFR_RNDN);
      worst[2] = std::max(worst[2], Log2Ratio(computed.v, exact.v, one.v) - unit);
    }
  }
  std::printf(
      "  %d limbs: largest errors in units of the last limb: sine 2^%.1f, cosine 2^%.1f, "
      "arctangent 2^%.1f\n",
      N, worst[0], worst[1], worst[2]);
  EXPECT_LE(worst[0], std::log2(static_cast<double>(SIN_COS_VALUE_ERROR)));
  EXPECT_LE(worst[1], std::log2(static_cast<double>(SIN_COS_VALUE_ERROR)));
  EXPECT_LE(worst[2], std::log2(rung.arcTanBound));
}

TEST(AccuratePath, FirstRungValuesStayWithinTheirBounds) {
  ExpectFixedValuesWithinBounds(FirstRung(), 4000);
}

// The run-time rung at its first precisions, with its constants computed at run time: at the
// first one over arguments of every kind, above it over some of them (the series' cost grows
// as the cube of the limbs).
TEST(AccuratePath, RunTimeRungValuesStayWithinTheirBounds) {
  static_assert(FIRST_LONG_LIMBS == 9);
  ExpectFixedValuesWithinBounds(LongRungValues(9), 1000);
  ExpectFixedValuesWithinBounds(LongRungValues(17), 300, 2);
  ExpectFixedValuesWithinBounds(LongRungValues(33), 100, 4);
  ExpectFixedValuesWithinBounds(LongRungValues(65), 20, 8);
}

// The ladder climbs while a precision cannot settle the rounding. Each precision's bound is
// inflated (2^inflation times) just past the distance of the exact value from its midpoint
// (MPFR's) at one precision: that one and those below cannot settle it, the next one must, and
// the result is MPFR's (these values lie far from their midpoints, as MPFR's 400 bits of the
// distance show).
struct LadderCase {
  TrigFunction f;
  Real x;
};

LadderResult OnLadder(const LadderCase& c, int inflation) {
  if (c.f == TrigFunction::ARC_TAN) return ArcTanOnLadder(c.x, FastArcTan(c.x), inflation);
  return c.f == TrigFunction::SIN ? SinOnLadder(c.x, inflation) : CosOnLadder(c.x, inflation);
}

// The inflation at which a precision of n limbs surely cannot settle the case: its bound,
// 2^inflation times, reaches twice the exact value's distance from the midpoint (MPFR's).
int InflationToFail(const LadderCase& c, int n) {
  const Real reference = Reference(c.f, c.x);
  const double distance = MidpointDistance(c.f, c.x) + ExponentOf(reference) - 63;
  const double bound =
      c.f == TrigFunction::ARC_TAN
          ? static_cast<double>(n > FIRST_LIMBS ? LongArcTanValueError(n) : ARC_TAN_VALUE_ERROR)
          : static_cast<double>(SIN_COS_VALUE_ERROR);
  // bound 2^(inflation - 64 (n - 1)) >= 2 distance
  return static_cast<int>(std::ceil(distance + 1 + 64.0 * (n - 1) - std::log2(bound)));
}

// Arguments of every kind: reduced by the bits of 2/pi or their own reduced argument, near a
// multiple of pi/2 and above 2^20 (the bits from the table on the first rung, computed on the
// run-time one), and arctangents below 1 and far above.
TEST(Ladder, ClimbsUntilAPrecisionSettles) {
  const LadderCase cases[] = {{TrigFunction::SIN, RealFromBits(0x3FFE, 0x8000000000000000)},
                              {TrigFunction::SIN, 3},
                              {TrigFunction::SIN, 100000},
                              {TrigFunction::SIN, RealFromBits(0x4063, 0x9800000000000000)},
                              {TrigFunction::SIN, RealFromBits(0x4100, 0xC90FDAA22168C235)},
                              {TrigFunction::COS, RealFromBits(0x3FFD, 0x8000000000000000)},
                              {TrigFunction::COS, RealFromBits(0x3FFE, 0xC000000000000000)},
                              {TrigFunction::COS, 7},
                              {TrigFunction::COS, RealFromBits(0x4062, 0xC9F2C9CD04674EDF)},
                              {TrigFunction::ARC_TAN, RealFromBits(0x3FFD, 0x999999999999999A)},
                              {TrigFunction::ARC_TAN, 7},
                              {TrigFunction::ARC_TAN, RealFromBits(0x4002, 0xA000000000000001)},
                              {TrigFunction::ARC_TAN, 10000000000}};
  for (const auto& c : cases) {
    const Real reference = Reference(c.f, c.x);
    const LadderResult first = OnLadder(c, 0);
    EXPECT_EQ(first.limbs, FIRST_LIMBS) << HexText(c.x);
    EXPECT_TRUE(SameReal(first.rounded, reference)) << HexText(c.x);
    // The first rung made to fail, and for one argument of each kind the run-time rung's
    // first two precisions too: the next precision, twice the fraction's limbs, settles.
    const bool deep = SameReal(c.x, RealFromBits(0x4100, 0xC90FDAA22168C235)) ||
                      SameReal(c.x, RealFromBits(0x3FFE, 0xC000000000000000)) ||
                      SameReal(c.x, RealFromBits(0x4002, 0xA000000000000001));
    const int top = deep ? 2 * FIRST_LONG_LIMBS - 1 : FIRST_LIMBS;
    for (int limbs = FIRST_LIMBS; limbs <= top; limbs = 2 * limbs - 1) {
      const int inflation = InflationToFail(c, limbs);
      const LadderResult climbed = OnLadder(c, inflation);
      EXPECT_EQ(climbed.limbs, 2 * limbs - 1) << HexText(c.x) << " inflated 2^" << inflation;
      EXPECT_TRUE(SameReal(climbed.rounded, reference)) << HexText(c.x);
    }
  }
}

// The run-time rung's numbers are the program's one allocation: the fast path and the first
// rung make none, the run-time rung does.
TEST(Ladder, OnlyTheRunTimeRungAllocates) {
  const LadderCase cases[] = {{TrigFunction::SIN, 3},
                              {TrigFunction::COS, RealFromBits(0x4100, 0xC90FDAA22168C235)},
                              {TrigFunction::ARC_TAN, 7}};
  for (const auto& c : cases) {
    long before = allocations;
    EXPECT_EQ(OnLadder(c, 0).limbs, FIRST_LIMBS) << HexText(c.x);
    EXPECT_EQ(allocations, before) << HexText(c.x);
    before = allocations;
    EXPECT_EQ(OnLadder(c, InflationToFail(c, FIRST_LIMBS)).limbs, FIRST_LONG_LIMBS) << HexText(c.x);
    EXPECT_GT(allocations, before) << HexText(c.x);
  }
  // The functions themselves, fast and accurate paths, over arguments of every range.
  const std::vector<Real> arguments = Arguments(2000);
  const long before = allocations;
  Real sum = 0;
  for (Real x : arguments) {
    Real s = 0;
    Real co = 0;
    SinCos(x, s, co);
    sum += Sin(x) + Cos(x) + ArcTan(x) + s + co;
  }
  EXPECT_EQ(allocations, before);
  EXPECT_TRUE(sum == sum);  // the values are used
}

TEST(RoundFixed, RoundsToNearestAndSeesTheMidpoint) {
  Fixed<5> a;
  a.limb[0] = 1;  // 1 + 2^-64: half a unit in the last place of 1, exactly the midpoint
  a.limb[1] = Limb{1};
  Real rounded = 0;
  EXPECT_FALSE(RoundFixed(a, 1, rounded));
  a.limb[2] = Limb{1} << 40;  // above the midpoint by 2^-88
  EXPECT_TRUE(RoundFixed(a, 1, rounded));
  EXPECT_EQ(rounded, 1 + Real{0x1p-63});
  Fixed<5> allOnes;  // 2 - 2^-256: rounds up into the next binade
  allOnes.limb[0] = 1;
  for (int k = 1; k < 5; ++k) allOnes.limb[k] = ~Limb{0};
  EXPECT_TRUE(RoundFixed(allOnes, 1, rounded));
  EXPECT_EQ(rounded, 2);
}

}  // namespace
}  // namespace trig
