// The conversions of testing/real_conversions.hpp and testing/quad_reference.hpp, which every
// reference of the tests passes through: against the x87's own conversions where there is one
// (x86-64), and everywhere against values known to the bit and by their round trips.
#include "testing/real_conversions.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "testing/quad_reference.hpp"

namespace {

bool SameBits(Real a, Real b) {
  const RealBits x = BitsOfReal(a);
  const RealBits y = BitsOfReal(b);
  return x.mantissa == y.mantissa && x.signExponent == y.signExponent;
}

// Extended reals of every class by their fields: normals of every exponent, subnormals of every
// length, zeros, infinities; either sign.
std::vector<Real> DrawnReals(int count) {
  std::mt19937_64 bits(4711);
  std::vector<Real> drawn = {0,
                             -Real{0},
                             REAL_INFINITY,
                             -REAL_INFINITY,
                             LARGEST_REAL,
                             SMALLEST_NORMAL_REAL,
                             SMALLEST_SUBNORMAL_REAL,
                             RealFromBits(0, REAL_LEADING_BIT - 1)};
  for (int n = 0; n < count; ++n) {
    const auto sign = static_cast<std::uint16_t>(bits() & REAL_SIGN_BIT);
    const std::uint64_t mantissa = bits();
    if (n % 4 == 0)
      drawn.push_back(RealFromBits(sign, (mantissa >> 1) >> (bits() % 63)));  // a subnormal
    else
      drawn.push_back(RealFromBits(static_cast<std::uint16_t>(sign | (1 + bits() % 0x7FFE)),
                                   mantissa | REAL_LEADING_BIT));
  }
  return drawn;
}

TEST(RealConversions, LongDoubleAndQuadHoldEveryRealExactly) {
  for (const Real x : DrawnReals(100000)) {
    ASSERT_TRUE(SameBits(RealFromLongDouble(ToLongDouble(x)), x)) << RealText(x);
    ASSERT_TRUE(SameBits(RealFromQuad(ToQuad(x)), x)) << RealText(x);
    ASSERT_TRUE(SameBits(RealFromWide(WideFromReal<Quad>(x)), x)) << RealText(x);
    ASSERT_TRUE(SameBits(RealFromWide(WideFromReal<long double>(x)), x)) << RealText(x);
  }
  // A pseudo-denormal (exponent 0, leading bit set) has the value of the smallest normal.
  EXPECT_TRUE(SameBits(RealFromWide(WideFromReal<Quad>(RealFromBits(0, REAL_LEADING_BIT))),
                       SMALLEST_NORMAL_REAL));
  // A NaN stays one, of its sign.
  EXPECT_TRUE(IsNaN(RealFromQuad(ToQuad(REAL_QUIET_NAN))));
  EXPECT_TRUE(SignBit(RealFromLongDouble(ToLongDouble(-REAL_QUIET_NAN))));
}

#if defined(__x86_64__)
// Quads of 113 significant bits about the binade 2^e: any, exactly halfway between two
// extended reals, or a last place of the quad either side of halfway.
Quad DrawnQuad(std::mt19937_64& bits, int e) {
  const std::uint64_t high = bits() | REAL_LEADING_BIT;
  std::uint64_t low = bits() >> 15;  // 49 bits
  switch (bits() % 4) {
    case 0:
      low = std::uint64_t{1} << 48;
      break;
    case 1:
      low = (std::uint64_t{1} << 48) + 1;
      break;
    case 2:
      low = (std::uint64_t{1} << 48) - 1;
      break;
    default:
      break;
  }
  const Quad q = ldexpq(ldexpq(static_cast<Quad>(high), 49) + static_cast<Quad>(low), e - 112);
  return (bits() & 1) != 0 ? -q : q;
}

// The x87's own rounding of a quad (libgcc's conversion to long double), against RealFromWide,
// which the software kind's RealFromQuad is: in the normal range, across the subnormal one and
// below it, and up to the overflow.
TEST(RealConversions, QuadsRoundAsTheX87RoundsThem) {
  std::mt19937_64 bits(1234);
  int checked = 0;
  for (int n = 0; n < 200000; ++n) {
    const int e = n % 4 == 0   ? -16382 - static_cast<int>(bits() % 80)  // subnormal and below
                  : n % 4 == 1 ? 16383 - static_cast<int>(bits() % 2)    // up to the overflow
                               : static_cast<int>(bits() % 32000) - 16000;
    const Quad q = DrawnQuad(bits, e);
    const Real rounded = RealFromWide(q);
    const auto hardware = static_cast<long double>(q);
    ASSERT_TRUE(SameBits(rounded, RealFromWide(hardware)))
        << RealText(rounded) << " " << RealText(RealFromWide(hardware));
    ++checked;
  }
  EXPECT_EQ(checked, 200000);
}

#if !SEMINAR_SOFTWARE_REAL
// The fields' route to a long double and a quad is the hardware's exact value itself.
TEST(RealConversions, FieldsGiveTheX87sValues) {
  for (const Real x : DrawnReals(100000)) {
    ASSERT_TRUE(SameBits(WideFromReal<long double>(x), x)) << RealText(x);
    ASSERT_TRUE(WideFromReal<Quad>(x) == static_cast<Quad>(x)) << RealText(x);
  }
}
#endif
#endif

struct DecimalCase {
  const char* text;
  std::uint16_t signExponent;
  std::uint64_t mantissa;
};

// The nearest extended reals, ties to even; the long ones are exact midpoints and their
// neighbours, which a wider long double rounded to nearest would round twice.
TEST(RealFromDecimal, GivesTheNearestExtendedReal) {
  const DecimalCase cases[] = {
      {"0.001", 0x3FF5, 0x83126E978D4FDF3B},
      {"6378.14", 0x400B, 0xC7511EB851EB851F},
      {"398600.448", 0x4011, 0xC2A10E5604189375},
      {"-0.7", 0xBFFE, 0xB333333333333333},
      {"0x1p-63", 0x3FC0, 0x8000000000000000},
      {"1e-4000", 0x0C17, 0x9C3D73864F3805C0},
      // 1 + 2^-64, halfway to the next: to even, 1.
      {"1.0000000000000000000542101086242752217003726400434970855712890625", 0x3FFF,
       0x8000000000000000},
      {"1.00000000000000000005421010862427522170037264004349708557128906250001", 0x3FFF,
       0x8000000000000001},
      {"1.00000000000000000005421010862427522170037264004349708557128906249999", 0x3FFF,
       0x8000000000000000},
      // 1 + 3 2^-64, halfway from an odd mantissa: up to even.
      {"1.0000000000000000001626303258728256651011179201304912567138671875", 0x3FFF,
       0x8000000000000002},
      // The smallest subnormal, and half of it (to even, zero), a little more and a little less:
      // 2^-16446 = 1.82259976594123730126420296680970990819952...e-4951.
      {"0x1p-16445", 0x0000, 0x0000000000000001},
      {"0x1p-16446", 0x0000, 0x0000000000000000},
      {"1.82259976594123730126420296680970990820e-4951", 0x0000, 0x0000000000000001},
      {"1.82259976594123730126420296680970990819e-4951", 0x0000, 0x0000000000000000},
      // The largest finite value, and beyond it by more than half a last place.
      {"0xf.fffffffffffffffp16380", 0x7FFE, 0xFFFFFFFFFFFFFFFF},
      {"0x1p16384", 0x7FFF, 0x8000000000000000},
  };
  for (const DecimalCase& c : cases) {
    const RealBits bits = BitsOfReal(RealFromDecimal(c.text));
    EXPECT_EQ(bits.signExponent, c.signExponent) << c.text;
    EXPECT_EQ(bits.mantissa, c.mantissa) << c.text;
  }
  EXPECT_TRUE(SameBits(RealFromDecimal("0.001"), RealFromBits(0x3FF5, 0x83126E978D4FDF3B)));
}

struct NextCase {
  Real x;
  Real toward;
  Real next;
};

TEST(NextReal, StepsOneLastPlaceAcrossEveryBoundary) {
  const Real largestSubnormal = RealFromBits(0, REAL_LEADING_BIT - 1);
  const NextCase cases[] = {
      {1, 2, RealFromBits(0x3FFF, 0x8000000000000001)},
      {1, 0, RealFromBits(0x3FFE, 0xFFFFFFFFFFFFFFFF)},
      {-1, -2, RealFromBits(0xBFFF, 0x8000000000000001)},
      {-1, 0, RealFromBits(0xBFFE, 0xFFFFFFFFFFFFFFFF)},
      {RealFromBits(0x3FFF, 0xFFFFFFFFFFFFFFFF), 2, 2},
      {0, 1, SMALLEST_SUBNORMAL_REAL},
      {0, -1, -SMALLEST_SUBNORMAL_REAL},
      {SMALLEST_SUBNORMAL_REAL, 0, 0},
      {SMALLEST_NORMAL_REAL, 0, largestSubnormal},
      {largestSubnormal, 1, SMALLEST_NORMAL_REAL},
      {LARGEST_REAL, REAL_INFINITY, REAL_INFINITY},
      {REAL_INFINITY, 0, LARGEST_REAL},
      {-REAL_INFINITY, 0, -LARGEST_REAL},
      {3, 3, 3},
  };
  for (const NextCase& c : cases)
    EXPECT_TRUE(SameBits(NextReal(c.x, c.toward), c.next))
        << RealText(c.x) << " toward " << RealText(c.toward) << ": "
        << RealText(NextReal(c.x, c.toward));
}

TEST(RealText, ShowsTheValueAndTheFields) {
  EXPECT_EQ(RealText(RealFromDecimal("0.001")),
            "0.000999999999999999999958 (3FF5:83126E978D4FDF3B)");
  EXPECT_EQ(RealText(-Real{2}), "-2 (C000:8000000000000000)");
}

}  // namespace
