// The error bounds that the rounding tests rely on, against MPFR at 1200 bits: the reduced
// argument, the fast kernels, and the fixed-point values of the accurate path at both widths.
#include "trig/accurate.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "testing/mpfr_reference.hpp"
#include "trig/kernels.hpp"
#include "trig/reduction.hpp"
#include "trig/tables.hpp"

namespace {

constexpr mpfr_prec_t PRECISION = 1200;

struct Number {
  mpfr_t v;
  explicit Number(mpfr_prec_t precision = PRECISION) { mpfr_init2(v, precision); }
  ~Number() { mpfr_clear(v); }
  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;
};

template <int N>
void SetFixed(mpfr_t target, const Fixed<N>& a, bool negative) {
  mpfr_set_ui(target, 0, MPFR_RNDN);
  for (int k = 0; k < N; ++k) {
    mpfr_mul_2ui(target, target, 64, MPFR_RNDN);
    mpfr_add_ui(target, target, a.limb[k], MPFR_RNDN);
  }
  mpfr_div_2ui(target, target, 64UL * (N - 1), MPFR_RNDN);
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

// Arguments of every range, the closest approaches to multiples of pi/2 among them.
std::vector<Real> Arguments(int count) {
  std::mt19937_64 generator(1618033988);
  std::vector<Real> arguments;
  for (int n = 0; n < count; ++n) {
    const int e = -20 + static_cast<int>(generator() % (n % 4 == 0 ? 16400 : 40));
    arguments.push_back(RealFromMantissa(generator() | (Limb{1} << 63), e));
  }
  for (const ClosestApproach& a : ClosestApproaches(0, 40)) arguments.push_back(a.x);
  return arguments;
}

TEST(ReduceArgument, IsWithinARelative2ToMinus100OfTheExactReduction) {
  // x - k pi/2 needs pi to 16384 bits beyond the 1200 kept of the result.
  constexpr mpfr_prec_t WIDE = 16384 + PRECISION;
  Number pi(WIDE);
  mpfr_const_pi(pi.v, MPFR_RNDN);
  double worst = -10000;
  for (Real x : Arguments(5000)) {
    if (x <= PI_OVER_4_BELOW) continue;
    const ReducedArgument reduced = ReduceArgument(x);
    Number exact(WIDE);
    Number k(WIDE);
    mpfr_set_ld(exact.v, x, MPFR_RNDN);
    mpfr_mul_2ui(k.v, exact.v, 1, MPFR_RNDN);
    mpfr_div(k.v, k.v, pi.v, MPFR_RNDN);
    mpfr_rint(k.v, k.v, MPFR_RNDN);
    Number quadrantNumber;
    mpfr_fmod_ui(quadrantNumber.v, k.v, 4, MPFR_RNDN);
    EXPECT_EQ(reduced.quadrant, mpfr_get_ui(quadrantNumber.v, MPFR_RNDN)) << HexText(x);
    mpfr_mul(k.v, k.v, pi.v, MPFR_RNDN);
    mpfr_div_2ui(k.v, k.v, 1, MPFR_RNDN);
    mpfr_sub(exact.v, exact.v, k.v, MPFR_RNDN);
    Number computed;
    mpfr_set_ld(computed.v, reduced.r.hi, MPFR_RNDN);
    Number lo;
    mpfr_set_ld(lo.v, reduced.r.lo, MPFR_RNDN);
    mpfr_add(computed.v, computed.v, lo.v, MPFR_RNDN);
    const double error = Log2Ratio(computed.v, exact.v, exact.v);
    EXPECT_LE(error, -100) << HexText(x);
    worst = std::max(worst, error);
  }
  std::printf("  largest relative error of the reduced argument: 2^%.1f\n", worst);
}

TEST(Kernels, StayWithinTheirBounds) {
  std::mt19937_64 generator(577215664);
  double worst[3] = {-10000, -10000, -10000};
  const double bounds[3] = {std::log2(static_cast<double>(SIN_KERNEL_ERROR)),
                            std::log2(static_cast<double>(COS_KERNEL_ERROR)),
                            std::log2(static_cast<double>(ARC_TAN_KERNEL_ERROR))};
  for (int n = 0; n < 40000; ++n) {
    // Reduced arguments a.hi + a.lo in (0, pi/4], a.lo below the last place of a.hi.
    const Real hi = n % 8 == 0 ? RealFromMantissa(generator() | (Limb{1} << 63), -8 - n % 24)
                               : PI_OVER_4_BELOW * static_cast<Real>(generator() >> 11) * 0x1p-53L;
    if (hi == 0) continue;
    const Real lo = std::ldexp(static_cast<Real>(static_cast<std::int64_t>(generator())) * 0x1p-63L,
                               ExponentOf(hi) - 64);
    RealPair sine;
    RealPair cosine;
    SinCosKernel({hi, lo}, sine, cosine);
    Number a;
    Number b;
    Number exact;
    mpfr_set_ld(a.v, hi, MPFR_RNDN);
    mpfr_set_ld(b.v, lo, MPFR_RNDN);
    mpfr_add(a.v, a.v, b.v, MPFR_RNDN);
    const RealPair* values[2] = {&sine, &cosine};
    for (int f = 0; f < 2; ++f) {
      (f == 0 ? mpfr_sin : mpfr_cos)(exact.v, a.v, MPFR_RNDN);
      Number computed;
      Number part;
      mpfr_set_ld(computed.v, values[f]->hi, MPFR_RNDN);
      mpfr_set_ld(part.v, values[f]->lo, MPFR_RNDN);
      mpfr_add(computed.v, computed.v, part.v, MPFR_RNDN);
      const double error = Log2Ratio(computed.v, exact.v, exact.v);
      worst[f] = std::max(worst[f], error);
      ASSERT_LE(error, bounds[f]) << f << " " << HexText(hi) << " " << HexText(lo);
    }
    // Arctangents of 2^-32 to 2^65.
    const Real x = RealFromMantissa(generator() | (Limb{1} << 63), -32 + static_cast<int>(n % 97));
    const RealPair atan = ArcTanKernel(x);
    mpfr_set_ld(a.v, x, MPFR_RNDN);
    mpfr_atan(exact.v, a.v, MPFR_RNDN);
    Number computed;
    Number part;
    mpfr_set_ld(computed.v, atan.hi, MPFR_RNDN);
    mpfr_set_ld(part.v, atan.lo, MPFR_RNDN);
    mpfr_add(computed.v, computed.v, part.v, MPFR_RNDN);
    const double error = Log2Ratio(computed.v, exact.v, exact.v);
    worst[2] = std::max(worst[2], error);
    ASSERT_LE(error, bounds[2]) << HexText(x);
  }
  std::printf(
      "  largest relative errors: sine 2^%.2f (bound 2^%.0f), cosine 2^%.2f (2^%.0f), "
      "arctangent 2^%.2f (2^%.0f)\n",
      worst[0], bounds[0], worst[1], bounds[1], worst[2], bounds[2]);
}

template <int N>
void ExpectFixedValuesWithinBounds() {
  const double unit = -64.0 * (N - 1);
  double worst[3] = {-10000, -10000, -10000};
  Number one;
  mpfr_set_ui(one.v, 1, MPFR_RNDN);
  const std::vector<Real> arguments = Arguments(N == 5 ? 4000 : 1000);
  for (Real x : arguments) {
    Number a;
    Number exact;
    Number computed;
    mpfr_set_ld(a.v, x, MPFR_RNDN);
    const SignedFixed<N> sine = SinValue<N>(x);
    SetFixed(computed.v, sine.magnitude, sine.negative);
    mpfr_sin(exact.v, a.v, MPFR_RNDN);
    worst[0] = std::max(worst[0], Log2Ratio(computed.v, exact.v, one.v) - unit);
    const SignedFixed<N> cosine = CosValue<N>(x);
    SetFixed(computed.v, cosine.magnitude, cosine.negative);
    mpfr_cos(exact.v, a.v, MPFR_RNDN);
    worst[1] = std::max(worst[1], Log2Ratio(computed.v, exact.v, one.v) - unit);
    if (x >= 0x1p-32L && x < 0x1p65L) {
      const Fixed<N> atan = ArcTanValue<N>(x, ArcTanKernel(x));
      SetFixed(computed.v, atan, false);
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
  EXPECT_LE(worst[2], std::log2(static_cast<double>(ARC_TAN_VALUE_ERROR)));
}

TEST(AccuratePath, FiveLimbValuesStayWithinTheirBounds) { ExpectFixedValuesWithinBounds<5>(); }

TEST(AccuratePath, NineLimbValuesStayWithinTheirBounds) { ExpectFixedValuesWithinBounds<9>(); }

TEST(RoundFixed, RoundsToNearestAndSeesTheMidpoint) {
  Fixed<5> a;
  a.limb[0] = 1;  // 1 + 2^-64: half a unit in the last place of 1, exactly the midpoint
  a.limb[1] = Limb{1};
  Real rounded = 0;
  EXPECT_FALSE(RoundFixed(a, 1, rounded));
  a.limb[2] = Limb{1} << 40;  // above the midpoint by 2^-88
  EXPECT_TRUE(RoundFixed(a, 1, rounded));
  EXPECT_EQ(rounded, 1 + 0x1p-63L);
  Fixed<5> allOnes;  // 2 - 2^-256: rounds up into the next binade
  allOnes.limb[0] = 1;
  for (int k = 1; k < 5; ++k) allOnes.limb[k] = ~Limb{0};
  EXPECT_TRUE(RoundFixed(allOnes, 1, rounded));
  EXPECT_EQ(rounded, 2);
}

}  // namespace
