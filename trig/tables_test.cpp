// Every constant of the sine, cosine and arctangent against its definition, computed with MPFR.
#include "trig/tables.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>

#include "testing/mpfr_reference.hpp"

namespace {

constexpr mpfr_prec_t PRECISION = 18000;

class Tables : public testing::Test {
 protected:
  void SetUp() override {
    mpfr_inits2(PRECISION, pi, v, w, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_pi(pi, MPFR_RNDN);
  }
  void TearDown() override { mpfr_clears(pi, v, w, static_cast<mpfr_ptr>(nullptr)); }

  // The nearest extended real to v, and the nearest to what remains.
  static RealPair NearestPair(mpfr_t value) {
    mpfr_t rest;
    mpfr_init2(rest, PRECISION);
    const Real hi = mpfr_get_ld(value, MPFR_RNDN);
    mpfr_t hiValue;
    mpfr_init2(hiValue, 64);
    mpfr_set_ld(hiValue, hi, MPFR_RNDN);
    mpfr_sub(rest, value, hiValue, MPFR_RNDN);
    const RealPair pair{hi, mpfr_get_ld(rest, MPFR_RNDN)};
    mpfr_clears(rest, hiValue, static_cast<mpfr_ptr>(nullptr));
    return pair;
  }

  // floor(value 2^(skip + 64)) mod 2^64 for 0 <= value < 1.
  static std::uint64_t WordAfter(mpfr_t value, long skip) {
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

  mpfr_t pi;
  mpfr_t v;
  mpfr_t w;
};

void ExpectPair(const RealPair& stored, const RealPair& expected, int j) {
  EXPECT_TRUE(SameReal(stored.hi, expected.hi)) << j << " " << HexText(stored.hi);
  EXPECT_TRUE(SameReal(stored.lo, expected.lo)) << j << " " << HexText(stored.lo);
}

TEST_F(Tables, TwoOverPiBitsAreThoseOf2OverPiBehindZeroWords) {
  mpfr_ui_div(v, 2, pi, MPFR_RNDN);
  for (int n = 0; n < TWO_OVER_PI_WORDS; ++n) {
    const long skip = 64L * (n - TWO_OVER_PI_ZERO_WORDS);
    EXPECT_EQ(TWO_OVER_PI_BITS[n], skip < 0 ? 0 : WordAfter(v, skip)) << n;
  }
  // The table reaches the window of the accurate reduction at the largest exponent: 10 words
  // from bit 16383 + 63, and one more for the shift.
  EXPECT_GE(TWO_OVER_PI_WORDS * 64, 16383 + 63 + 64 * 11);
}

TEST_F(Tables, HalfPiLimbsAreTheTruncatedFixedPointHalfPi) {
  mpfr_div_2ui(v, pi, 1, MPFR_RNDN);
  mpfr_sub_ui(v, v, 1, MPFR_RNDN);
  EXPECT_EQ(HALF_PI_LIMBS[0], 1u);
  for (int n = 1; n < HALF_PI_LIMB_COUNT; ++n)
    EXPECT_EQ(HALF_PI_LIMBS[n], WordAfter(v, 64L * (n - 1)));
}

TEST_F(Tables, SinCosTableHoldsTheNearestValuesAndRests) {
  for (int j = 0; j < SIN_COS_TABLE_SIZE; ++j) {
    mpfr_set_si_2exp(w, j, -SIN_COS_TABLE_BITS, MPFR_RNDN);
    mpfr_sin(v, w, MPFR_RNDN);
    ExpectPair(SIN_COS_TABLE[j].sin, NearestPair(v), j);
    mpfr_cos(v, w, MPFR_RNDN);
    ExpectPair(SIN_COS_TABLE[j].cos, NearestPair(v), j);
  }
  // The largest reduced argument, pi/4 (1 + 2^-40), rounds to the last entry at most.
  EXPECT_LT(0.78539816339744830962L * (1 + 0x1p-40L) * 128, SIN_COS_TABLE_SIZE - 0.5L);
}

TEST_F(Tables, ArcTanTableHoldsTheNearestValuesAndRests) {
  for (int j = 0; j < ARC_TAN_TABLE_SIZE; ++j) {
    mpfr_set_si_2exp(w, j, -ARC_TAN_TABLE_BITS, MPFR_RNDN);
    mpfr_atan(v, w, MPFR_RNDN);
    ExpectPair(ARC_TAN_TABLE[j].atan, NearestPair(v), j);
    mpfr_div_2ui(w, pi, 1, MPFR_RNDN);
    mpfr_sub(v, w, v, MPFR_RNDN);
    ExpectPair(ARC_TAN_TABLE[j].complement, NearestPair(v), j);
  }
}

TEST_F(Tables, ScalarsAreTheNearestValues) {
  mpfr_ui_div(v, 2, pi, MPFR_RNDN);
  EXPECT_TRUE(SameReal(TWO_OVER_PI, mpfr_get_ld(v, MPFR_RNDN)));
  mpfr_div_2ui(v, pi, 2, MPFR_RNDN);
  EXPECT_TRUE(SameReal(PI_OVER_4_BELOW, mpfr_get_ld(v, MPFR_RNDD)));
  mpfr_div_2ui(v, pi, 1, MPFR_RNDN);
  EXPECT_TRUE(SameReal(HALF_PI_NEAREST, mpfr_get_ld(v, MPFR_RNDN)));
}

TEST_F(Tables, CodyWaitePartsAreHalfPiCutTo44BitsThenTheRest) {
  mpfr_div_2ui(v, pi, 1, MPFR_RNDN);
  for (Real part : {CODY_WAITE_1, CODY_WAITE_2, CODY_WAITE_3}) {
    mpfr_set(w, v, MPFR_RNDN);
    mpfr_prec_round(w, 44, MPFR_RNDZ);
    EXPECT_TRUE(SameReal(part, mpfr_get_ld(w, MPFR_RNDN))) << HexText(part);
    EXPECT_EQ(MantissaOf(part) & ((std::uint64_t{1} << 20) - 1), 0u);
    mpfr_prec_round(w, PRECISION, MPFR_RNDN);
    mpfr_sub(v, v, w, MPFR_RNDN);
  }
  EXPECT_TRUE(SameReal(CODY_WAITE_4, mpfr_get_ld(v, MPFR_RNDN)));
  mpfr_set_ld(w, CODY_WAITE_4, MPFR_RNDN);
  mpfr_sub(v, v, w, MPFR_RNDN);
  EXPECT_LT(mpfr_get_exp(v), -196);  // pi/2 - the four parts, below 2^-196
}

TEST_F(Tables, TaylorCoefficientsAreTheNearestValues) {
  const struct {
    Real stored;
    long numerator;
    unsigned long denominator;
  } coefficients[] = {{SIN_3, -1, 6},   {SIN_5, 1, 120}, {SIN_7, -1, 5040}, {SIN_9, 1, 362880},
                      {COS_2, -1, 2},   {COS_4, 1, 24},  {COS_6, -1, 720},  {COS_8, 1, 40320},
                      {ATAN_3, -1, 3},  {ATAN_5, 1, 5},  {ATAN_7, -1, 7},   {ATAN_9, 1, 9},
                      {ATAN_11, -1, 11}};
  for (const auto& c : coefficients) {
    mpfr_set_si(v, c.numerator, MPFR_RNDN);
    mpfr_div_ui(v, v, c.denominator, MPFR_RNDN);
    EXPECT_TRUE(SameReal(c.stored, mpfr_get_ld(v, MPFR_RNDN))) << c.denominator;
  }
}

}  // namespace
