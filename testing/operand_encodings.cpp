// The outcomes of every public function of real/ and trig/ on the unusual encodings
// (SPECIAL_VALUES of real/x87_reference.hpp, each with both signs), one line each: the function,
// its operands, the bits of its results and the faults it raised. Built for both kinds of Real
// on x86-64 (the build whose Real is SoftReal also builds it with the x87's Real), so that a
// test can hold the two outputs against each other line by line.
//
//   operand_encodings
#include <cfenv>
#include <cinttypes>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "real/decimal.hpp"
#include "real/real.hpp"
#include "real/x87_reference.hpp"
#include "trig/angles.hpp"
#include "trig/trig.hpp"

namespace {

// The faults raised since ClearFaults, as the bits of x87_reference.hpp: the software kind's by
// a handler that records them, the x87's by its exception flags (masked, as a program starts).
#if SEMINAR_SOFTWARE_REAL
std::uint8_t raised = 0;

void Record(RealFault fault, const void* /*position*/) {
  raised |= fault == RealFault::INVALID_OPERATION  ? INVALID_BIT
            : fault == RealFault::DIVISION_BY_ZERO ? DIVISION_BY_ZERO_BIT
                                                   : OVERFLOW_BIT;
}

void ClearFaults() {
  SetRealFaultHandler(Record);
  raised = 0;
}

std::uint8_t Faults() { return raised; }
#else
void ClearFaults() { std::feclearexcept(FE_ALL_EXCEPT); }

std::uint8_t Faults() {
  return static_cast<std::uint8_t>(
      (std::fetestexcept(FE_INVALID) != 0 ? INVALID_BIT : 0) |
      (std::fetestexcept(FE_DIVBYZERO) != 0 ? DIVISION_BY_ZERO_BIT : 0) |
      (std::fetestexcept(FE_OVERFLOW) != 0 ? OVERFLOW_BIT : 0));
}
#endif

Real Pattern(SoftReal x) { return RealFromBits(x.signExponent, x.mantissa); }

void PutPattern(SoftReal x) {
  std::printf(" %04" PRIX16 ":%016" PRIX64, x.signExponent, x.mantissa);
}

// One line: the function's name, its operands, then after "->" its results (bits, or 0 and 1)
// and the faults, read before anything is printed.
void PutLine(const char* name, std::initializer_list<SoftReal> operands,
             std::initializer_list<SoftReal> results, std::initializer_list<bool> truths = {}) {
  const unsigned faults = Faults();
  std::fputs(name, stdout);
  for (SoftReal x : operands) PutPattern(x);
  std::fputs(" ->", stdout);
  for (SoftReal x : results) PutPattern(x);
  for (bool truth : truths) std::printf(" %d", truth ? 1 : 0);
  std::printf(" faults %u\n", faults);
}

// Each operation out of line, on operands that arrive at run time, so that the compiler can
// neither fold it nor move it past the reading of the x87's flags; its result is stored.
template <typename Result>
[[gnu::always_inline]] inline Result Stored(Result x) {
  __asm__ volatile("" : "+m"(x));
  return x;
}

using Unary = Real (*)(Real);
using Binary = Real (*)(Real, Real);
using Comparison = bool (*)(Real, Real);

[[gnu::noinline]] Real Negate(Real x) { return -x; }
[[gnu::noinline]] Real AbsOf(Real x) { return Abs(x); }
[[gnu::noinline]] Real SqrtOf(Real x) { return Sqrt(x); }
[[gnu::noinline]] Real SinOf(Real x) { return Sin(x); }
[[gnu::noinline]] Real CosOf(Real x) { return Cos(x); }
[[gnu::noinline]] Real ArcTanOf(Real x) { return ArcTan(x); }

const struct {
  const char* name;
  Unary function;
} UNARY[] = {{"neg", Negate}, {"abs", AbsOf}, {"sqrt", SqrtOf},
             {"sin", SinOf},  {"cos", CosOf}, {"arctan", ArcTanOf}};

[[gnu::noinline]] Real Add(Real a, Real b) { return a + b; }
[[gnu::noinline]] Real Subtract(Real a, Real b) { return a - b; }
[[gnu::noinline]] Real Multiply(Real a, Real b) { return a * b; }
[[gnu::noinline]] Real Divide(Real a, Real b) { return a / b; }
[[gnu::noinline]] Real ArcTan2Of(Real y, Real x) { return ArcTan2(y, x); }

const struct {
  const char* name;
  Binary function;
} BINARY[] = {
    {"add", Add}, {"sub", Subtract}, {"mul", Multiply}, {"div", Divide}, {"arctan2", ArcTan2Of}};

[[gnu::noinline]] bool Equal(Real a, Real b) { return a == b; }
[[gnu::noinline]] bool NotEqual(Real a, Real b) { return a != b; }
[[gnu::noinline]] bool Less(Real a, Real b) { return a < b; }
[[gnu::noinline]] bool LessOrEqual(Real a, Real b) { return a <= b; }
[[gnu::noinline]] bool Greater(Real a, Real b) { return a > b; }
[[gnu::noinline]] bool GreaterOrEqual(Real a, Real b) { return a >= b; }

const struct {
  const char* name;
  Comparison function;
} COMPARISONS[] = {{"eq", Equal},       {"ne", NotEqual}, {"lt", Less},
                   {"le", LessOrEqual}, {"gt", Greater},  {"ge", GreaterOrEqual}};

}  // namespace

int main() {
  std::vector<SoftReal> patterns;
  for (SoftReal x : SPECIAL_VALUES) {
    patterns.push_back(x);
    patterns.push_back(
        SoftRealFromBits(static_cast<std::uint16_t>(x.signExponent ^ 0x8000), x.mantissa));
  }
  for (SoftReal p : patterns) {
    const Real x = Pattern(p);
    ClearFaults();
    const RealBits bits = Stored(BitsOfReal(x));
    PutLine("bits", {p}, {SoftRealFromBits(bits.signExponent, bits.mantissa)});
    ClearFaults();
    const bool sign = Stored(SignBit(x));
    const bool nan = Stored(IsNaN(x));
    const bool finite = Stored(IsFinite(x));
    PutLine("class", {p}, {}, {sign, nan, finite});
    for (const auto& unary : UNARY) {
      ClearFaults();
      const Real y = Stored(unary.function(x));
      PutLine(unary.name, {p}, {ExactBits(y)});
    }
    ClearFaults();
    Real sinX = 0;
    Real cosX = 0;
    SinCos(x, sinX, cosX);
    PutLine("sincos", {p}, {ExactBits(Stored(sinX)), ExactBits(Stored(cosX))});
    // The digits of every finite value but zero, their contract.
    if (finite && !(Stored(x) == 0)) {
      ClearFaults();
      const Decimal18 d = Stored(RoundTo18Digits(x));
      std::printf("digits");
      PutPattern(p);
      std::printf(" -> %" PRIu64 "e%d faults %u\n", d.digits, d.exponent, Faults());
    }
  }
  for (SoftReal p : patterns) {
    for (SoftReal q : patterns) {
      const Real a = Pattern(p);
      const Real b = Pattern(q);
      for (const auto& binary : BINARY) {
        ClearFaults();
        const Real y = Stored(binary.function(a, b));
        PutLine(binary.name, {p, q}, {ExactBits(y)});
      }
      for (const auto& comparison : COMPARISONS) {
        ClearFaults();
        const bool truth = Stored(comparison.function(a, b));
        PutLine(comparison.name, {p, q}, {}, {truth});
      }
    }
  }
  return 0;
}
