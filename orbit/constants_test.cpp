#include "orbit/constants.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "report/report.hpp"
#include "testing/real_conversions.hpp"

namespace {

struct PatternCase {
  const char* name;
  Real value;
  std::uint16_t signExponent;
  std::uint64_t mantissa;
  const char* decimal;  // the value the pattern stands for, exact or to 24 digits
};

// Each pattern bit for bit, and each the extended number nearest to the value it stands for
// (strtold rounds correctly; the digits given are far more than enough to decide).
TEST(Constants, HoldTheirBitPatterns) {
  const PatternCase cases[] = {
      {"MU", MU, 0x4011, 0xC2A10E5604189375, "398600.448"},
      {"EARTH_RADIUS", EARTH_RADIUS, 0x400B, 0xC7511EB851EB851F, "6378.14"},
      {"DEG_TO_RAD", DEG_TO_RAD, 0x3FF9, 0x8EFA351294E9C8AE, "0.0174532925199432957692369"},
      {"RAD_TO_DEG", RAD_TO_DEG, 0x4004, 0xE52EE0D31E0FBDC3, "57.2957795130823208767982"},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RealBits bits = BitsOfReal(c.value);
    EXPECT_EQ(bits.signExponent, c.signExponent);
    EXPECT_EQ(bits.mantissa, c.mantissa);
    EXPECT_EQ(c.value, RealFromDecimal(c.decimal));
  }
}

std::string FourDecimals(Real x) {
  char text[FIXED_TEXT_CAPACITY];
  return std::string(text, FixedPointText(x, 4, text));
}

Real Nearest(const char* decimal) { return RealFromDecimal(decimal); }

// Each semi-major axis is a product of a factor and EARTH_RADIUS, and each product is the
// extended number nearest to its decimal value, which strtold gives independently.
struct OrbitCase {
  const char* a;
  const char* aText;  // written with 4 decimals
  const char* e;
  const char* i;
};

TEST(SampleOrbits, HoldTheSixOrbitsAfterEveryInit) {
  const OrbitCase cases[] = {
      {"7015.954", "7015.9540", "0.001", "51.2"},  {"9567.21", "9567.2100", "0.005", "98.1"},
      {"10205.024", "10205.0240", "0.02", "47.7"}, {"11480.652", "11480.6520", "0.1", "73.4"},
      {"12756.28", "12756.2800", "0.2", "109"},    {"25512.56", "25512.5600", "0.7", "64.3"},
  };
  for (int call = 1; call <= 2; ++call) {
    InitSampleOrbits();
    for (int k = 1; k <= SAMPLE_ORBIT_COUNT; ++k) {
      const OrbitCase& c = cases[k - 1];
      SCOPED_TRACE("orbit " + std::to_string(k) + ", call " + std::to_string(call));
      EXPECT_EQ(SampleOrbits.a[k], Nearest(c.a));
      EXPECT_EQ(FourDecimals(SampleOrbits.a[k]), c.aText);
      EXPECT_EQ(SampleOrbits.e[k], Nearest(c.e));
      EXPECT_EQ(SampleOrbits.i[k], Nearest(c.i));
    }
  }
  EXPECT_EQ(SampleOrbits.a[5], 2 * EARTH_RADIUS);
  EXPECT_EQ(SampleOrbits.a[6], 4 * EARTH_RADIUS);
}

TEST(SampleOrbits, InitOverwritesWhateverTheTableHeld) {
  SampleOrbits = {};
  SampleOrbits.a[3] = -1;
  SampleOrbits.e[6] = 99;
  InitSampleOrbits();
  EXPECT_EQ(SampleOrbits.a[3], Nearest("10205.024"));
  EXPECT_EQ(SampleOrbits.e[6], Nearest("0.7"));
}

}  // namespace
