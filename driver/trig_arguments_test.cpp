// Every sine, cosine and arctangent that 300 seeded reports compute, against MPFR, and how often
// their fast path cannot settle the rounding. The program's functions are wrapped at link time
// (-Wl,--wrap, see driver/CMakeLists.txt): every call from the sections and the orbit code comes
// here first and is recorded, so the program itself carries no recording code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "random/random.hpp"
#include "sections/kepler_comparison.hpp"
#include "sections/propagation.hpp"
#include "sections/round_trip.hpp"
#include "testing/mpfr_reference.hpp"
#include "testing/real_conversions.hpp"
#include "testing/report_capture.hpp"
#include "testing/wrapped_symbols.hpp"
#include "trig/fast_path.hpp"
#include "trig/trig.hpp"

namespace {

struct Call {
  TrigFunction f;
  Real x;
};

std::vector<Call>* recorded = nullptr;

void Record(TrigFunction f, Real x) {
  if (recorded != nullptr) recorded->push_back({f, x});
}

}  // namespace

// The wrapped functions: the linker names the program's own __real_..., and sends every call
// of it from another object to __wrap_....
Real RealSin(Real x) __asm__("__real_" SIN_SYMBOL);
Real RealCos(Real x) __asm__("__real_" COS_SYMBOL);
void RealSinCos(Real x, Real& s, Real& c) __asm__("__real_" SIN_COS_SYMBOL);
Real RealArcTan(Real x) __asm__("__real_" ARC_TAN_SYMBOL);
Real RecordedSin(Real x) __asm__("__wrap_" SIN_SYMBOL);
Real RecordedCos(Real x) __asm__("__wrap_" COS_SYMBOL);
void RecordedSinCos(Real x, Real& s, Real& c) __asm__("__wrap_" SIN_COS_SYMBOL);
Real RecordedArcTan(Real x) __asm__("__wrap_" ARC_TAN_SYMBOL);

Real RecordedSin(Real x) {
  Record(TrigFunction::SIN, x);
  return RealSin(x);
}
Real RecordedCos(Real x) {
  Record(TrigFunction::COS, x);
  return RealCos(x);
}
void RecordedSinCos(Real x, Real& s, Real& c) {
  Record(TrigFunction::SIN, x);
  Record(TrigFunction::COS, x);
  RealSinCos(x, s, c);
}
Real RecordedArcTan(Real x) {
  Record(TrigFunction::ARC_TAN, x);
  return RealArcTan(x);
}

namespace {

bool FastPathSettles(const Call& c) {
  const Real magnitude = Abs(c.x);
  if (c.f == TrigFunction::ARC_TAN) {
    if (magnitude < Real{0x1p-32} || magnitude >= Real{0x1p65}) return true;
    return trig::Settled(trig::FastArcTan(magnitude));
  }
  if (magnitude < Real{0x1p-32}) return true;
  return trig::Settled(trig::FastSinOrCos(magnitude, c.f == TrigFunction::COS ? 1 : 0));
}

TEST(ReportArguments, OfThreeHundredSeededReportsAgreeWithMpfr) {
  constexpr int REPORTS = 300;
  std::vector<Call> all;
  long slowest = 0;
  long slowTotal = 0;
  long callsTotal = 0;
  for (int seed = 1; seed <= REPORTS; ++seed) {
    std::vector<Call> calls;
    recorded = &calls;
    SeedRandomWith(static_cast<std::uint64_t>(seed) * 1000003);
    bool complete = false;
    CaptureReport(
        [] {
          RoundTripSection();
          KeplerComparisonSection();
          PropagationSection();
        },
        complete);
    recorded = nullptr;
    ASSERT_TRUE(complete);
    long slow = 0;
    for (const Call& c : calls) slow += FastPathSettles(c) ? 0 : 1;
    slowest = std::max(slowest, slow);
    slowTotal += slow;
    callsTotal += static_cast<long>(calls.size());
    all.insert(all.end(), calls.begin(), calls.end());
  }
  long disagreements = 0;
  for (const Call& c : all) {
    const Real value = c.f == TrigFunction::SIN   ? Sin(c.x)
                       : c.f == TrigFunction::COS ? Cos(c.x)
                                                  : ArcTan(c.x);
    if (!SameReal(value, Reference(c.f, c.x)) && ++disagreements <= 5)
      ADD_FAILURE() << HexText(c.x) << " differs";
  }
  std::printf(
      "  %d reports: %ld calls (%.0f a report), the accurate path %.2f times a report "
      "(at most %ld)\n",
      REPORTS, callsTotal, static_cast<double>(callsTotal) / REPORTS,
      static_cast<double>(slowTotal) / REPORTS, slowest);
  EXPECT_EQ(disagreements, 0);
  EXPECT_GT(callsTotal, 1000L * REPORTS);
}

}  // namespace
