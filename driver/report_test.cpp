/*
 * Checks fixed-point text against a table, comparing whole strings so that sign and trailing zeros
 * count.
 */
#include "driver/report.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(Real x, int decimals) {
  // The returned length bounds the string, so no terminating null is needed.
  char out[FIXED_TEXT_CAPACITY];
  return std::string(out, FixedPointText(x, decimals, out));
}

struct FixedCase {
  Real x;
  int decimals;
  const char* text;
};

class FixedPointExamples : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedPointExamples, GiveTheirText) {
  EXPECT_EQ(Text(GetParam().x, GetParam().decimals), GetParam().text);
}

// Exact halves go away from zero (2.5 to 3, -2.5 to -3), 9.9996 carries into a new digit, and
// -0.0004 keeps its minus sign.
INSTANTIATE_TEST_SUITE_P(Table, FixedPointExamples,
                         testing::Values(FixedCase{0.0004L, 3, "0.000"}, FixedCase{0.0005L, 3, "0.001"},
                                         FixedCase{-0.0004L, 3, "-0.000"}, FixedCase{9.9996L, 3, "10.000"},
                                         FixedCase{0.125L, 2, "0.13"}, FixedCase{2.5L, 0, "3"},
                                         FixedCase{-2.5L, 0, "-3"}, FixedCase{0.0L, 4, "0.0000"}));

}  // namespace
