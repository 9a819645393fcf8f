// Sin, Cos, SinCos and ArcTan against MPFR on samples of every range of arguments, at the
// special values, next to the multiples of pi/2 and pi/4, and with the run's traps armed.
#include "trig/trig.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <random>
#include <vector>

#include "real/x87_reference.hpp"
#include "testing/arithmetic_faults.hpp"
#include "testing/mpfr_reference.hpp"
#include "testing/program_run.hpp"
#include "testing/real_conversions.hpp"
#include "trig/angles.hpp"
#include "trig/memo.hpp"
#include "trig/reduction.hpp"
#include "trig/tables.hpp"

namespace trig {
namespace {

// A range of arguments, sampled with exponents uniform between those of its ends.
struct Range {
  const char* name;
  Real low;
  Real high;
};

const Range RANGES[] = {
    {"Tiny", Real{0x1p-40}, Real{0x1p-10}}, {"UpToPiOver4", Real{0x1p-10}, PI_OVER_4_BELOW},
    {"UpTo7", PI_OVER_4_BELOW, 7},          {"UpTo1e5", 7, 100000},
    {"UpTo2To63", 100000, Real{0x1p63}},    {"UpToTheLargest", Real{0x1p63}, LARGEST_REAL}};

// Draws x in [low, high): a uniform exponent, then a uniform mantissa; negative every other.
Real Draw(const Range& range, std::mt19937_64& generator, long n) {
  const int first = ExponentOf(range.low);
  const int last = ExponentOf(range.high);
  for (;;) {
    const int e = first + static_cast<int>(generator() % static_cast<unsigned>(last - first + 1));
    const Real x = RealFromMantissa(generator() | (Limb{1} << 63), e);
    if (x >= range.low && x < range.high) return n % 2 == 0 ? x : -x;
  }
}

void PrintTo(const Range& range, std::ostream* out) { *out << range.name; }

class SampledRange : public testing::TestWithParam<Range> {};

TEST_P(SampledRange, AgreesWithMpfr) {
  std::mt19937_64 generator(2718281828);
  const long count = 20000;
  long disagreements = 0;
  for (long n = 0; n < count; ++n) {
    const Real x = Draw(GetParam(), generator, n);
    const unsigned found = Disagreements(x);
    if (found != 0 && ++disagreements <= 5) ADD_FAILURE() << HexText(x) << " differs: " << found;
  }
  EXPECT_EQ(disagreements, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SampledRange, testing::ValuesIn(RANGES),
                         [](const testing::TestParamInfo<Range>& info) { return info.param.name; });

TEST(SpecialValues, ZerosKeepTheirSign) {
  for (Real zero : {Real{0.0}, Real{-0.0}}) {
    EXPECT_TRUE(SameReal(Sin(zero), zero));
    EXPECT_TRUE(SameReal(ArcTan(zero), zero));
    EXPECT_EQ(Cos(zero), 1);
    Real s;
    Real c;
    SinCos(zero, s, c);
    EXPECT_TRUE(SameReal(s, zero));
    EXPECT_EQ(c, 1);
  }
}

TEST(SpecialValues, InfinityIsAnInvalidOperationForSinAndCos) {
  const Real infinity = REAL_INFINITY;
  for (Real x : {infinity, -infinity}) {
    ClearRealFaults();
    EXPECT_TRUE(IsNaN(Sin(x)));
    EXPECT_TRUE(RealFaultRaised(RealFault::INVALID_OPERATION));
    ClearRealFaults();
    EXPECT_TRUE(IsNaN(Cos(x)));
    EXPECT_TRUE(RealFaultRaised(RealFault::INVALID_OPERATION));
    Real s;
    Real c;
    SinCos(x, s, c);
    EXPECT_TRUE(IsNaN(s) && IsNaN(c));
  }
  EXPECT_TRUE(SameReal(ArcTan(infinity), HALF_PI));
  EXPECT_TRUE(SameReal(ArcTan(-infinity), -HALF_PI));
}

// Bit patterns with a nonzero exponent but without the leading mantissa bit (unnormals,
// pseudo-infinities) are no extended reals: the processor takes them for invalid operands.
TEST(SpecialValues, PatternsWithoutTheLeadingBitAreInvalidOperations) {
  for (Real x : {RealFromBits(0x3FFF, 0x4000000000000000), RealFromBits(0x7FFF, 0),
                 RealFromBits(0xC005, 0x1234)}) {
    const auto invalid = [](Real y) {
      const bool raised = RealFaultRaised(RealFault::INVALID_OPERATION);
      ClearRealFaults();
      return IsNaN(y) && raised;
    };
    ClearRealFaults();
    EXPECT_TRUE(invalid(Sin(x))) << HexText(x);
    EXPECT_TRUE(invalid(Cos(x))) << HexText(x);
    EXPECT_TRUE(invalid(ArcTan(x))) << HexText(x);
    Real s;
    Real c;
    SinCos(x, s, c);
    EXPECT_TRUE(invalid(s) && IsNaN(c)) << HexText(x);
  }
}

TEST(SpecialValues, NotANumberStaysOne) {
  const Real nan = REAL_QUIET_NAN;
  EXPECT_TRUE(IsNaN(Sin(nan)));
  EXPECT_TRUE(IsNaN(Cos(nan)));
  EXPECT_TRUE(IsNaN(ArcTan(nan)));
}

// The special operands give what the x87's own arithmetic gives for them: a quiet NaN passes its
// payload on, a signaling one is quieted and raises invalid, a pattern that the arithmetic
// refuses raises invalid however small its exponent, and a pseudo-denormal is the number it
// denotes. Sin, SinCos's sine and ArcTan alike; Cos and SinCos's cosine where they differ.
TEST(SpecialValues, SpecialOperandsGiveWhatTheArithmeticGives) {
  struct Case {
    std::uint16_t signExponent;
    std::uint64_t mantissa;
    std::uint16_t resultSignExponent;  // of Sin and ArcTan
    std::uint64_t resultMantissa;
    std::uint16_t cosSignExponent;
    std::uint64_t cosMantissa;
    bool invalid;
  };
  const Case cases[] = {
      {0x7FFF, 0xC000000000000001, 0x7FFF, 0xC000000000000001, 0x7FFF, 0xC000000000000001, false},
      {0xFFFF, 0xC123456789ABCDEF, 0xFFFF, 0xC123456789ABCDEF, 0xFFFF, 0xC123456789ABCDEF, false},
      {0x7FFF, 0x8000000000000001, 0x7FFF, 0xC000000000000001, 0x7FFF, 0xC000000000000001, true},
      {0xFFFF, 0xA000000000000000, 0xFFFF, 0xE000000000000000, 0xFFFF, 0xE000000000000000, true},
      {0x0001, 0x0000000000000000, 0xFFFF, 0xC000000000000000, 0xFFFF, 0xC000000000000000, true},
      {0xBFDE, 0x7FFFFFFFFFFFFFFF, 0xFFFF, 0xC000000000000000, 0xFFFF, 0xC000000000000000, true},
      {0x7FFF, 0x4000000000000001, 0xFFFF, 0xC000000000000000, 0xFFFF, 0xC000000000000000, true},
      {0x0000, 0x8000000000000001, 0x0001, 0x8000000000000001, 0x3FFF, 0x8000000000000000, false},
      {0x8000, 0xC000000000000000, 0x8001, 0xC000000000000000, 0x3FFF, 0x8000000000000000, false},
  };
  const auto same = [](Real y, std::uint16_t signExponent, std::uint64_t mantissa) {
    const SoftReal bits = ExactBits(y);
    return bits.signExponent == signExponent && bits.mantissa == mantissa;
  };
  for (const Case& c : cases) {
    const Real x = RealFromBits(c.signExponent, c.mantissa);
    SCOPED_TRACE(HexText(x));
    ClearRealFaults();
    EXPECT_TRUE(same(Sin(x), c.resultSignExponent, c.resultMantissa));
    EXPECT_EQ(RealFaultRaised(RealFault::INVALID_OPERATION), c.invalid);
    ClearRealFaults();
    EXPECT_TRUE(same(ArcTan(x), c.resultSignExponent, c.resultMantissa));
    EXPECT_EQ(RealFaultRaised(RealFault::INVALID_OPERATION), c.invalid);
    ClearRealFaults();
    EXPECT_TRUE(same(Cos(x), c.cosSignExponent, c.cosMantissa));
    EXPECT_EQ(RealFaultRaised(RealFault::INVALID_OPERATION), c.invalid);
    ClearRealFaults();
    Real s;
    Real co;
    SinCos(x, s, co);
    EXPECT_TRUE(same(s, c.resultSignExponent, c.resultMantissa));
    EXPECT_TRUE(same(co, c.cosSignExponent, c.cosMantissa));
    EXPECT_EQ(RealFaultRaised(RealFault::INVALID_OPERATION), c.invalid);
  }
}

// The edges: the shortcuts for tiny arguments, the subnormals, the ends of the series without a
// table point (2^-8) and of the arctangent's table (256), the huge arctangents, the largest
// value.
std::vector<Real> EdgeArguments() {
  std::vector<Real> edges;
  const Real points[] = {Real{0x1p-32},
                         Real{0x1p-33},
                         Real{0x1p65},
                         Real{0x1p64},
                         Real{0x1p-8},
                         256,
                         PI_OVER_4_BELOW,
                         1,
                         LARGEST_REAL,
                         SMALLEST_NORMAL_REAL,
                         SMALLEST_SUBNORMAL_REAL,
                         SMALLEST_NORMAL_REAL / 3};
  for (Real p : points)
    for (Real x : {p, NextReal(p, 0), NextReal(p, 2 * (p / 2) + p / 4)})
      if (x != 0 && IsFinite(x)) {
        edges.push_back(x);
        edges.push_back(-x);
      }
  return edges;
}

TEST(SpecialValues, EdgesAgreeWithMpfr) {
  for (Real x : EdgeArguments()) EXPECT_EQ(Disagreements(x), 0u) << HexText(x);
}

// Within a few units in the last place of k pi/4, in every binade up to 2^63: the quadrant
// boundaries (odd k of pi/2) and the middles of the quadrants.
TEST(QuadrantBoundaries, NearMultiplesOfPiOver4AgreeWithMpfr) {
  long checked = 0;
  long disagreements = 0;
  for (int e = -1; e < 63; ++e) {
    for (int n = 0; n < 6; ++n) {
      // The multiple of pi/4 nearest to 2^e (1 + n/6).
      // Only to choose k: a long double wider than the x87's chooses the same.
      const Real target = RealFromLongDouble(std::ldexp(1 + n / 6.0L, e));
      const Real k = Round(target / (PI_OVER_4_BELOW));
      if (k < 1) continue;
      const Real centre = NearestMultipleOfPi(k, 4);
      for (Real x : Neighbours(centre, 3, 3)) {
        if (const unsigned found = Disagreements(x); found != 0 && ++disagreements <= 5)
          ADD_FAILURE() << HexText(x) << " differs: " << found;
        ++checked;
      }
    }
  }
  EXPECT_EQ(disagreements, 0);
  EXPECT_GT(checked, 2000);
}

// The memo of recent results: arguments met again, in every order of the functions (those with
// a memo and those without), arguments that share an entry with another and alternate with it,
// an argument and its negative, and arguments of the accurate path: each call gives MPFR's
// result.
TEST(Memo, GivesEveryFunctionItsOwnResultAgain) {
  std::mt19937_64 generator(161803);
  std::vector<Real> arguments = {3, -3, RealFromBits(0x3FFE, 0xC41F00DCA8B940D7),
                                 RealFromBits(0x4005, 0xC90FDAA22168C235), 100000};
  // Pairs that share an entry.
  for (int pairs = 0; pairs < 4;) {
    const Real x =
        RealFromMantissa(generator() | (Limb{1} << 63), static_cast<int>(generator() % 8));
    const Real y =
        RealFromMantissa(generator() | (Limb{1} << 63), static_cast<int>(generator() % 8));
    if (MemoSlot(MemoKeyOf(MagnitudeOf(x))) != MemoSlot(MemoKeyOf(MagnitudeOf(y)))) continue;
    arguments.insert(arguments.end(), {x, y, x, y});
    ++pairs;
  }
  const auto sine = [](Real x) { return SameReal(Sin(x), Reference(TrigFunction::SIN, x)); };
  const auto cosine = [](Real x) { return SameReal(Cos(x), Reference(TrigFunction::COS, x)); };
  const auto both = [](Real x) {
    Real s = 0;
    Real c = 0;
    SinCos(x, s, c);
    return SameReal(s, Reference(TrigFunction::SIN, x)) &&
           SameReal(c, Reference(TrigFunction::COS, x));
  };
  const auto arcTan = [](Real x) {
    return SameReal(ArcTan(x), Reference(TrigFunction::ARC_TAN, x));
  };
  const std::vector<std::vector<bool (*)(Real)>> orders = {{sine, cosine, both, arcTan},
                                                           {both, sine, cosine, arcTan},
                                                           {cosine, sine, both, both},
                                                           {sine, both, cosine, sine},
                                                           {arcTan, arcTan, both, cosine}};
  for (const auto& order : orders)
    for (Real x : arguments)
      for (std::size_t n = 0; n < order.size(); ++n)
        EXPECT_TRUE(order[n](x)) << HexText(x) << " " << n;
}

// A finite argument raises no division by zero, overflow or invalid operation: the armed traps
// would end the child by SIGFPE.
TEST(Traps, NoFiniteArgumentRaisesOne) {
  std::mt19937_64 generator(31415926);
  std::vector<Real> arguments = EdgeArguments();
  for (const Range& range : RANGES)
    for (long n = 0; n < 20000; ++n) arguments.push_back(Draw(range, generator, n));
  const ChildResult run = RunInChild([&arguments] {
    ArmArithmeticTraps();
    Real sum = 0;
    for (Real x : arguments) {
      Real s;
      Real c;
      SinCos(x, s, c);
      sum = sum + Sin(x) + Cos(x) + ArcTan(x) + s + c;
    }
    if (!IsFinite(sum)) _exit(1);  // uses the sum, so that every call stays
  });
  EXPECT_EQ(run.exitCode, 0) << "signal " << run.signal << run.out << run.err;
}

}  // namespace
}  // namespace trig
