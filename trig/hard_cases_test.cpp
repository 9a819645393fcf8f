// Arguments whose value lies so close to a midpoint between two extended reals that the fast
// path cannot settle them: the accurate path must, on its first rung, and round as MPFR does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "testing/mpfr_reference.hpp"
#include "testing/real_conversions.hpp"
#include "trig/accurate.hpp"
#include "trig/fast_path.hpp"
#include "trig/trig.hpp"

namespace trig {
namespace {

struct HardCase {
  TrigFunction f;
  Real x;
  double distance;  // log2 of the distance from the midpoint, units in the last place
};

// Found by tools/hard_cases.cpp: the closest of 2^31 random arguments per function and range
// among those that the fast path cannot settle.
const HardCase SEARCHED[] = {
#include "trig/hard_cases.inc"
};

// Constructed: for x = j 2^s with j an odd multiple of 3, x - x^3/6 (and x - x^3/3) is exactly
// a midpoint when 3 s - 1 (3 s) is the exponent of x less 64, so the sine (arctangent) lies
// off it only by x^5/120 (x^5/5) and less; for x = j 2^-32, j odd, 1 - x^2/2 is a midpoint
// and the cosine lies off it by x^4/24. Below 2^-23 (2^-25, 2^-23 for j < 512) that is less
// than 2^-32 units in the last place, which no fast value within FAST_ERROR can settle.
std::vector<HardCase> Constructed() {
  std::vector<HardCase> cases;
  const struct {
    TrigFunction f;
    int bits;  // j has bits + 1 bits
    int exponent;
  } families[] = {{TrigFunction::SIN, 1, -30},
                  {TrigFunction::SIN, 3, -27},
                  {TrigFunction::SIN, 5, -24},
                  {TrigFunction::ARC_TAN, 4, -26}};
  for (const auto& family : families)
    for (long j = 3; j < (2L << family.bits); j += 6)
      if (j >= (1L << family.bits))
        cases.push_back({family.f, Ldexp(static_cast<Real>(j), family.exponent - family.bits), 0});
  for (long j = 3; j < 512; j += 2)
    cases.push_back({TrigFunction::COS, Ldexp(static_cast<Real>(j), -32), 0});
  return cases;
}

Real Program(TrigFunction f, Real x) {
  switch (f) {
    case TrigFunction::SIN:
      return Sin(x);
    case TrigFunction::COS:
      return Cos(x);
    case TrigFunction::ARC_TAN:
      return ArcTan(x);
  }
  return 0;
}

bool FastPathSettles(TrigFunction f, Real x) {
  const Real magnitude = Abs(x);
  if (f == TrigFunction::ARC_TAN) return Settled(FastArcTan(magnitude));
  return Settled(FastSinOrCos(magnitude, f == TrigFunction::COS ? 1 : 0));
}

// The precision of the ladder's rung that settles f at |x|.
int SettlingLimbs(TrigFunction f, Real x) {
  const Real magnitude = Abs(x);
  switch (f) {
    case TrigFunction::SIN:
      return SinOnLadder(magnitude, 0).limbs;
    case TrigFunction::COS:
      return CosOnLadder(magnitude, 0).limbs;
    case TrigFunction::ARC_TAN:
      return ArcTanOnLadder(magnitude, FastArcTan(magnitude), 0).limbs;
  }
  return 0;
}

void ExpectSettledByTheAccuratePath(const std::vector<HardCase>& cases, double closeness) {
  double closest = 0;
  for (const HardCase& c : cases) {
    const double distance = MidpointDistance(c.f, c.x);
    closest = std::min(closest, distance);
    EXPECT_LE(distance, closeness) << HexText(c.x);
    EXPECT_FALSE(FastPathSettles(c.f, c.x)) << HexText(c.x);
    EXPECT_EQ(SettlingLimbs(c.f, c.x), FIRST_LIMBS) << HexText(c.x);
    for (Real x : {c.x, -c.x})
      EXPECT_TRUE(SameReal(Program(c.f, x), Reference(c.f, x))) << HexText(x);
  }
  std::printf("  %zu cases, the closest 2^%.1f units in the last place from a midpoint\n",
              cases.size(), closest);
}

TEST(HardCases, FoundBySearchAreSettledByTheAccuratePath) {
  std::vector<HardCase> cases(std::begin(SEARCHED), std::end(SEARCHED));
  for (const HardCase& c : cases) EXPECT_NEAR(MidpointDistance(c.f, c.x), c.distance, 0.1);
  ExpectSettledByTheAccuratePath(cases, -27);
}

TEST(HardCases, ConstructedAreSettledByTheAccuratePath) {
  ExpectSettledByTheAccuratePath(Constructed(), -32);
}

}  // namespace
}  // namespace trig
