// The error bounds of trig/ against their computation from the derivations
// (tools/error_bounds.hpp): every constant of the code holds the bound it stands for, every
// figure that the code names is the computed one as written, and every figure of the
// derivations stands in the comments of its file as the computation writes it.
#include "tools/error_bounds.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "trig/accurate.hpp"
#include "trig/kernels.hpp"
#include "trig/reduction.hpp"

namespace {

const ErrorBounds& Bounds() {
  static const ErrorBounds bounds = ComputeErrorBounds();
  return bounds;
}

TEST(ErrorBounds, TheConstantsHoldTheComputedBounds) {
  const ErrorBounds& b = Bounds();
  EXPECT_GE(std::log2(static_cast<double>(trig::FAST_ERROR)), b.Named("fast error, units").value);
  // The first rung and the run-time rung's first precisions, and no other, have their bounds.
  const int longLimbs[] = {trig::FIRST_LONG_LIMBS, 17, 33, 65, 129, 257};
  ASSERT_EQ(b.sinCosUnits.size(), std::size(longLimbs) + 1);
  ASSERT_EQ(b.sinCosUnits.count(trig::FIRST_LIMBS), 1u);
  EXPECT_GE(static_cast<double>(trig::SIN_COS_VALUE_ERROR), b.sinCosUnits.at(trig::FIRST_LIMBS));
  EXPECT_GE(static_cast<double>(trig::ARC_TAN_VALUE_ERROR), b.arcTanUnits.at(trig::FIRST_LIMBS));
  EXPECT_GE(trig::HornerStepsOf(trig::FIRST_LIMBS), b.hornerSteps.at(trig::FIRST_LIMBS));
  for (int limbs : longLimbs) {
    ASSERT_EQ(b.sinCosUnits.count(limbs), 1u) << limbs;
    EXPECT_GE(static_cast<double>(trig::SIN_COS_VALUE_ERROR), b.sinCosUnits.at(limbs)) << limbs;
    EXPECT_GE(static_cast<double>(trig::LongArcTanValueError(limbs)), b.arcTanUnits.at(limbs))
        << limbs;
    EXPECT_GE(trig::HornerStepsOf(limbs), b.hornerSteps.at(limbs)) << limbs;
  }
  // On every precision of the run-time rung: the code's bound grows by at least the slope a
  // limb, and holds at the first of them.
  const double first = trig::FIRST_LONG_LIMBS;
  EXPECT_GE(static_cast<double>(trig::LongArcTanValueError(trig::FIRST_LONG_LIMBS + 1) -
                                trig::LongArcTanValueError(trig::FIRST_LONG_LIMBS)),
            b.longArcTanSlope);
  EXPECT_GE(static_cast<double>(trig::LongArcTanValueError(trig::FIRST_LONG_LIMBS)),
            b.longArcTanSlope * first + b.longArcTanIntercept);
  // The arctangent takes the divisions that its bound counts.
  for (const auto& [limbs, divisions] : b.divisions)
    EXPECT_EQ(trig::ArcTanDivisions(limbs), divisions) << limbs;
  // The shortcuts of trig/magnitude.hpp: below 2^-32 the terms after x stay below half a unit
  // in the last place of x (2^-65 of x), and from 2^65 on arctan x, at most 2^-65 = a quarter
  // unit below pi/2, rounds to the nearest of pi/2 above it.
  EXPECT_LT(b.Named("tiny argument's term").value, -65);
  EXPECT_LT(b.Named("pi/2 below its nearest").value + 0.25, 0.5);
}

TEST(ErrorBounds, TheNamedFiguresAreTheComputedOnes) {
  const ErrorBounds& b = Bounds();
  const struct {
    double stated;
    const char* name;
  } named[] = {{trig::SIN_KERNEL_ERROR, "sine kernel"},
               {trig::COS_KERNEL_ERROR, "cosine kernel"},
               {trig::ARC_TAN_KERNEL_ERROR, "arctangent kernel"},
               {trig::DIRECT_KERNEL_ERROR, "direct kernel"},
               {trig::CLOSEST_APPROACH_BELOW_2_20, "closest approach below 2^20"},
               {trig::CLOSEST_APPROACH, "closest approach"},
               {trig::CODY_WAITE_ERROR, "Cody-Waite reduction"},
               {trig::PAYNE_HANEK_ERROR, "Payne-Hanek reduction"}};
  for (const auto& n : named) {
    const Figure& f = b.Named(n.name);
    EXPECT_EQ(n.stated, f.Rounded()) << n.name << ": computed " << f.value;
    // Rounded outward: an upper bound never below the bound, a lower one never above.
    EXPECT_TRUE(f.upper ? n.stated >= f.value : n.stated <= f.value) << n.name;
  }
}

std::string SourceText(const std::string& file) {
  std::ifstream in(std::string(SEMINAR_SOURCE_DIR) + "/" + file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ErrorBounds, TheCommentsStateEveryFigureAsComputed) {
  for (const Figure& f : Bounds().figures) {
    const std::string text = SourceText(f.file);
    ASSERT_FALSE(text.empty()) << f.file;
    EXPECT_NE(text.find(f.written), std::string::npos)
        << f.file << " does not state " << f.name << " as " << f.written << " (computed "
        << (f.power ? "2^" : "") << f.value << ")";
  }
}

}  // namespace
