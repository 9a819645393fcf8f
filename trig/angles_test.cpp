// ArcTan2 in every quadrant and on the axes, against the quad-precision pi.
#include "trig/angles.hpp"

#include <gtest/gtest.h>

#include "testing/quad_reference.hpp"
#include "testing/real_conversions.hpp"

namespace {

struct ArcTan2Case {
  Real y;
  Real x;
  double turnsOfPi;  // the expected angle over pi
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case with it.
void PrintTo(const ArcTan2Case& c, std::ostream* out) { *out << "y " << c.y << ", x " << c.x; }

class ArcTan2Quadrants : public testing::TestWithParam<ArcTan2Case> {};

TEST_P(ArcTan2Quadrants, GiveTheirAngle) {
  const ArcTan2Case& c = GetParam();
  // The table's multiples of pi are quarters, exact in double, so the cast loses nothing.
  const Quad expected = static_cast<Quad>(c.turnsOfPi) * QUAD_PI;
  // The quotient, the arctangent and the added PI each round, hence a tolerance rather than
  // equality.
  EXPECT_LE(fabsq(ToQuad(ArcTan2(c.y, c.x)) - expected), 2 * LastPlace(expected))
      << c.y << " " << c.x;
}

// Negative zeros compare equal to 0 and so take the x == 0 branch. In the last row y / x is -1e20,
// whose arctangent plus PI is about pi/2 + 1e-20, under a tenth of a unit in the last place from
// pi/2.
INSTANTIATE_TEST_SUITE_P(Table, ArcTan2Quadrants,
                         testing::Values(ArcTan2Case{0, 0, -0.5},
                                         ArcTan2Case{Real{-0.0}, Real{-0.0}, -0.5},
                                         ArcTan2Case{1, 0, 0.5}, ArcTan2Case{-1, 0, -0.5},
                                         ArcTan2Case{0, -1, 1}, ArcTan2Case{-1, -1, 1.25},
                                         ArcTan2Case{1, -1, 0.75}, ArcTan2Case{1, 1, 0.25},
                                         ArcTan2Case{-1, 1, -0.25}, ArcTan2Case{0, 1, 0},
                                         ArcTan2Case{-RealFromDecimal("1e-30"), -1, 1},
                                         ArcTan2Case{2, -RealFromDecimal("2e-20"), 0.5}));

// Compared exactly: the first two return constants directly, and 0 / -5 is a zero whose arctangent
// leaves PI unchanged.
TEST(ArcTan2, AxisValuesAreTheStoredConstants) {
  EXPECT_EQ(ArcTan2(0, 0), MINUS_HALF_PI);
  EXPECT_EQ(ArcTan2(3, 0), HALF_PI);
  EXPECT_EQ(ArcTan2(0, -5), PI);
}

}  // namespace
