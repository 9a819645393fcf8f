// Every constant of the sine, cosine and arctangent against its definition, computed with MPFR.
#include "trig/tables.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>

#include "testing/mpfr_reference.hpp"
#include "trig/accurate.hpp"
#include "trig/kernels.hpp"
#include "trig/long_constants.hpp"

namespace trig {
namespace {

constexpr mpfr_prec_t PRECISION = 25600;

class Tables : public testing::Test {
 protected:
  void SetUp() override {
    mpfr_inits2(PRECISION, pi, v, w, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(pi, MPFR_RNDN);
  }
  void TearDown() override { mpfr_clears(pi, v, w, static_cast<mpfr_ptr>(nullptr)); }

  // floor(value 2^(skip + 64)) mod 2^64 for 0 <= value.
  static std::uint64_t WordAfter(const mpfr_t value, long skip) {
    mpfr_t t;
    mpfr_init2(t, PRECISION);
    mpfr_mul_2si(t, value, skip, MPFR_RNDN);
    mpfr_frac(t, t, MPFR_RNDN);
    mpfr_mul_2si(t, t, 64, MPFR_RNDN);
    mpfr_floor(t, t);
    const std::uint64_t word = mpfr_get_ui(t, MPFR_RNDN);
    mpfr_clear(t);
    return word;
  }

  // value 2^scale as an integer below 2^128, rounded by `rounding` (nearest or down).
  static Wide Scaled(const mpfr_t value, long scale, mpfr_rnd_t rounding) {
    mpfr_t t;
    mpfr_init2(t, PRECISION);
    mpfr_mul_2si(t, value, scale - 128, MPFR_RNDN);
    const auto high = WordAfter(t, 0);
    const auto low = WordAfter(t, 64);
    mpfr_mul_2si(t, value, scale, MPFR_RNDN);
    mpfr_frac(t, t, MPFR_RNDN);
    const bool up = rounding == MPFR_RNDN && mpfr_cmp_d(t, 0.5) >= 0;
    mpfr_clear(t);
    return WideOf(high, low) + (up ? 1 : 0);
  }

  mpfr_t pi;
  mpfr_t v;
  mpfr_t w;
};

TEST_F(Tables, TwoOverPiBitsAreThoseOf2OverPiBehindZeroWords) {
  mpfr_ui_div(v, 2, pi, MPFR_RNDN);
  for (int n = 0; n < TWO_OVER_PI_WORDS; ++n) {
    const long skip = 64L * (n - TWO_OVER_PI_ZERO_WORDS);
    EXPECT_EQ(TWO_OVER_PI_BITS[n], skip < 0 ? 0 : WordAfter(v, skip)) << n;
  }
  // The table reaches the window of the accurate reduction at the largest exponent on the
  // ladder's first rung: FIRST_LIMBS + 1 words from bit 16383 + 63, and one more for the shift.
  EXPECT_GE(TWO_OVER_PI_WORDS * 64, 16383 + 63 + 64 * (FIRST_LIMBS + 2));
}

TEST_F(Tables, HalfPiLimbsAreTheTruncatedFixedPointHalfPi) {
  mpfr_div_2ui(v, pi, 1, MPFR_RNDN);
  mpfr_sub_ui(w, v, 1, MPFR_RNDN);
  EXPECT_EQ(HALF_PI_LIMBS[0], 1u);
  for (int n = 1; n < HALF_PI_LIMB_COUNT; ++n)
    EXPECT_EQ(HALF_PI_LIMBS[n], WordAfter(w, 64L * (n - 1)));
  EXPECT_TRUE(HALF_PI_127 == Scaled(v, 127, MPFR_RNDN));
  // In units of 2^-191: the high limb, then the two low ones.
  EXPECT_TRUE(Wide{HALF_PI_192_HIGH} == Scaled(v, 63, MPFR_RNDD));
  EXPECT_TRUE(HALF_PI_192_LOW == Scaled(v, 191, MPFR_RNDN));
}

TEST_F(Tables, SinCosTableHoldsTheNearestMagnitudesAndTheirSigns) {
  for (int j = 1; j <= SIN_COS_TABLE_SIZE; ++j) {
    const auto at = static_cast<Limb>(j);
    mpfr_set_si_2exp(w, j, -SIN_COS_TABLE_BITS, MPFR_RNDN);
    mpfr_sin(v, w, MPFR_RNDN);
    EXPECT_EQ(mpfr_sgn(v) < 0, at >= SINE_NEGATIVE_FROM) << j;
    mpfr_abs(v, v, MPFR_RNDN);
    EXPECT_TRUE(WideOf(SIN_COS_TABLE[j].sin) == Scaled(v, 128, MPFR_RNDN)) << j;
    mpfr_cos(v, w, MPFR_RNDN);
    EXPECT_EQ(mpfr_sgn(v) < 0, at >= COSINE_NEGATIVE_FROM && at <= COSINE_NEGATIVE_TO) << j;
    mpfr_abs(v, v, MPFR_RNDN);
    EXPECT_TRUE(WideOf(SIN_COS_TABLE[j].cos) == Scaled(v, 128, MPFR_RNDN)) << j;
  }
  // The largest reduced argument, pi/4 + 2^-189, rounds to the last of its entries at most; the
  // table reaches 2 pi.
  EXPECT_LT(0.78539816339744830962L * 128, REDUCED_TABLE_SIZE + 0.5L - 0x1p-40L);
  EXPECT_GT(SIN_COS_TABLE_SIZE + 0.5L, 6.28318530717958647692L * 128);
}

TEST_F(Tables, ArcTanTableHoldsTheNearestValues) {
  for (int j = 0; j < ARC_TAN_TABLE_SIZE; ++j) {
    mpfr_set_si_2exp(w, j, -ARC_TAN_TABLE_BITS, MPFR_RNDN);
    mpfr_atan(v, w, MPFR_RNDN);
    EXPECT_TRUE(WideOf(ARC_TAN_TABLE[j]) == Scaled(v, 128, MPFR_RNDN)) << j;
  }
}

TEST_F(Tables, ScalarsAreTheNearestValues) {
  mpfr_div_2ui(v, pi, 2, MPFR_RNDN);
  EXPECT_TRUE(SameReal(PI_OVER_4_BELOW, RealOfMpfr(v, MPFR_RNDD)));
}

// The coefficients of the fast series: each the exact rational 2^power / denominator,
// truncated.
TEST_F(Tables, SeriesCoefficientsAreTheTruncatedFractions) {
  using namespace kernel_parts;
  const struct {
    Limb stored;
    long power;
    unsigned long denominator;
  } coefficients[] = {{COS_TAIL[0], 50, 24},    {COS_TAIL[1], 35, 720},   {SIN_TAIL[0], 50, 120},
                      {SIN_TAIL[1], 35, 5040},  {ARC_TAN_TAIL[0], 50, 5}, {ARC_TAN_TAIL[1], 35, 7},
                      {ARC_TAN_TAIL[2], 20, 9}, {THIRD, 64, 3},           {TWO_THIRDS, 65, 3}};
  for (const auto& c : coefficients) {
    mpfr_set_ui_2exp(v, 1, c.power, MPFR_RNDN);
    mpfr_div_ui(v, v, c.denominator, MPFR_RNDN);
    EXPECT_TRUE(Wide{c.stored} == Scaled(v, 0, MPFR_RNDD)) << c.denominator;
  }
}

// The first rung's coefficients 1/n!: at most a unit below the exact values on its 5 limbs.
TEST_F(Tables, ReciprocalFactorialsLieJustBelowTheExactValues) {
  mpfr_set_ui(w, 1, MPFR_RNDN);
  for (int n = 0; n < RECIPROCAL_FACTORIAL_COUNT; ++n) {
    if (n > 1) mpfr_div_ui(w, w, static_cast<unsigned long>(n), MPFR_RNDN);
    mpfr_set_ui(v, 0, MPFR_RNDN);
    for (int k = FIRST_LIMBS - 1; k >= 0; --k) {
      mpfr_add_ui(v, v, RECIPROCAL_FACTORIALS[static_cast<std::size_t>(n)].limb[k], MPFR_RNDN);
      mpfr_div_2ui(v, v, 64, MPFR_RNDN);
    }
    mpfr_mul_2ui(v, v, 64, MPFR_RNDN);  // limb 0 is the integer part
    mpfr_sub(v, w, v, MPFR_RNDN);
    mpfr_mul_2ui(v, v, 64UL * (FIRST_LIMBS - 1), MPFR_RNDN);  // in units of the last limb
    EXPECT_GE(mpfr_cmp_ui(v, 0), 0) << n;
    EXPECT_LE(mpfr_cmp_d(v, 1.0 + 0x1p-60), 0) << n;
  }
}

// The value of a fixed-point number of run-time length, in units of its last limb.
void SetUnits(mpfr_t target, const LongFixed& a) {
  mpfr_set_ui(target, 0, MPFR_RNDN);
  for (Limb l : a.limb) {
    mpfr_mul_2ui(target, target, 64, MPFR_RNDN);
    mpfr_add_ui(target, target, l, MPFR_RNDN);
  }
}

// The run-time rung's constants against MPFR at 4,000 and 20,000 bits and at its first
// precision: pi/2 by Machin's formula below the exact value by less than 1 + 2^-154 units,
// 2/pi by Newton's iteration within 2.05 units, both from exact integer arithmetic.
TEST_F(Tables, RunTimeHalfPiAndTwoOverPiStayWithinTheirBounds) {
  for (const int bits : {4000, 20000, 64 * (FIRST_LONG_LIMBS + TWO_OVER_PI_EXTRA_WORDS - 2)}) {
    const int limbs = (bits + 63) / 64 + 1;
    const unsigned long scale = 64UL * static_cast<unsigned long>(limbs - 1);
    const LongFixed halfPi = HalfPiBelow(limbs);
    ASSERT_EQ(LimbCount(halfPi), limbs);
    // (pi/2 - computed) in units
    mpfr_mul_2ui(v, pi, scale - 1, MPFR_RNDN);
    SetUnits(w, halfPi);
    mpfr_sub(v, v, w, MPFR_RNDN);
    EXPECT_GE(mpfr_cmp_ui(v, 0), 0) << bits;
    EXPECT_LE(mpfr_cmp_d(v, 1.0 + 0x1p-100), 0) << bits;
    // |2/pi - computed| in units
    const LongFixed twoOverPi = ReciprocalOfHalfPi(halfPi);
    ASSERT_EQ(LimbCount(twoOverPi), limbs);
    mpfr_ui_div(v, 2, pi, MPFR_RNDN);
    mpfr_mul_2ui(v, v, scale, MPFR_RNDN);
    SetUnits(w, twoOverPi);
    mpfr_sub(v, v, w, MPFR_RNDN);
    mpfr_abs(v, v, MPFR_RNDN);
    EXPECT_LE(mpfr_cmp_d(v, 2.05), 0) << bits;
  }
  // A rung's constants in the layouts of the tables: the words of 2/pi beyond the table's and
  // pi/2's limbs, which agree with the tables where both have them.
  const LongConstants constants = LongConstantsOf(FIRST_LONG_LIMBS);
  ASSERT_EQ(constants.twoOverPiBits.size(),
            static_cast<std::size_t>(FIRST_LONG_LIMBS + TWO_OVER_PI_EXTRA_WORDS));
  for (int n = 0; n < TWO_OVER_PI_WORDS; ++n)
    EXPECT_EQ(constants.twoOverPiBits[static_cast<std::size_t>(n)], TWO_OVER_PI_BITS[n]) << n;
  ASSERT_EQ(LimbCount(constants.halfPi), FIRST_LONG_LIMBS);
  for (int n = 0; n < HALF_PI_LIMB_COUNT; ++n)
    EXPECT_EQ(constants.halfPi.limb[static_cast<std::size_t>(n)], HALF_PI_LIMBS[n]) << n;
}

}  // namespace
}  // namespace trig
