#include "testing/arithmetic_faults.hpp"

#include <signal.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "real/real.hpp"
#include "real/real_fault.hpp"
#include "report/run_guard.hpp"
#include "testing/program_run.hpp"
#include "testing/real_conversions.hpp"
#include "testing/runtime_error_checks.hpp"

#if defined(__x86_64__)
#include "platform/floating_point.hpp"
#endif

namespace {

// Every operation stays for run time: the operands of Real are read through Hidden and its
// results kept by Keep; doubles and integers are volatile.
const Real realZero = 0, realOne = 1, realMinusOne = -1;
const Real realBig = RealFromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF);   // the largest finite
const Real realTiny = RealFromBits(0x0001, 0x8000000000000000);  // the smallest normal
volatile double narrowZero = 0, narrowOne = 1, narrowMinusOne = -1, narrowBig = DBL_MAX,
                narrowTiny = DBL_MIN;
volatile double narrowResult;
volatile int integerZero = 0;

// The line of each formula follows its constant.
constexpr int REAL_DIVISION_BY_ZERO_LINE = __LINE__ + 1;
[[gnu::noinline]] void RealDivisionByZero() { Keep(Hidden(realOne) / Hidden(realZero)); }
constexpr int REAL_OVERFLOW_LINE = __LINE__ + 1;
[[gnu::noinline]] void RealOverflow() { Keep(Hidden(realBig) * Hidden(realBig)); }
constexpr int REAL_ZERO_BY_ZERO_LINE = __LINE__ + 1;
[[gnu::noinline]] void RealZeroByZero() { Keep(Hidden(realZero) / Hidden(realZero)); }
constexpr int REAL_SQUARE_ROOT_LINE = __LINE__ + 1;
[[gnu::noinline]] void RealSquareRootOfMinusOne() { Keep(Sqrt(Hidden(realMinusOne))); }
// The store to a double overflows. On the x87 no x87 instruction follows here, so the fault is
// still pending when the function returns.
#if SEMINAR_SOFTWARE_REAL
constexpr int REAL_NARROWING_LINE = __LINE__ + 1;
[[gnu::noinline]] void RealNarrowingOverflow() { narrowResult = ToDouble(Hidden(realBig)); }
#else
constexpr int REAL_NARROWING_LINE = __LINE__ + 2;
[[gnu::noinline]] void RealNarrowingOverflow() {
  narrowResult = static_cast<double>(Hidden(realBig));
}
#endif

#if defined(__x86_64__)
constexpr int SSE_DIVISION_BY_ZERO_LINE = __LINE__ + 1;
[[gnu::noinline]] void SseDivisionByZero() { narrowResult = narrowOne / narrowZero; }
constexpr int SSE_OVERFLOW_LINE = __LINE__ + 1;
[[gnu::noinline]] void SseOverflow() { narrowResult = narrowBig * narrowBig; }
constexpr int SSE_ZERO_BY_ZERO_LINE = __LINE__ + 1;
[[gnu::noinline]] void SseZeroByZero() { narrowResult = narrowZero / narrowZero; }
[[gnu::noinline]] void SseSquareRootOfMinusOne() { narrowResult = std::sqrt(narrowMinusOne); }
// The processor's own division instruction: in C++ a division by zero is undefined, and the
// sanitizer's check would stop it first.
constexpr int INTEGER_DIVISION_BY_ZERO_LINE = __LINE__ + 4;
[[gnu::noinline]] void IntegerDivisionByZero() {
  int quotient = 1;
  int remainder = 0;
  __asm__ volatile("idivl %2" : "+a"(quotient), "+d"(remainder) : "r"(integerZero));
}
#endif

#if SEMINAR_SOFTWARE_REAL
#define REAL_FAULT_NAME(what) "soft-real-" what
#else
#define REAL_FAULT_NAME(what) "x87-" what
#endif

// The software kind computes the square root inline, the x87 kind with FSQRT or, in an
// unoptimised build, in sqrtl, which faults inside the library.
#if SEMINAR_SOFTWARE_REAL
constexpr bool SQUARE_ROOT_IN_THIS_FILE = true;
#else
constexpr bool SQUARE_ROOT_IN_THIS_FILE = false;
#endif

const ArithmeticFaultCase CASES[] = {
    {REAL_FAULT_NAME("division-by-zero"), RealDivisionByZero, DIVISION_BY_ZERO_ERROR, true,
     REAL_DIVISION_BY_ZERO_LINE},
    {REAL_FAULT_NAME("overflow"), RealOverflow, OVERFLOW_ERROR, true, REAL_OVERFLOW_LINE},
    {REAL_FAULT_NAME("zero-by-zero"), RealZeroByZero, INVALID_OPERATION_ERROR, true,
     REAL_ZERO_BY_ZERO_LINE},
    {REAL_FAULT_NAME("square-root-of-minus-one"), RealSquareRootOfMinusOne, INVALID_OPERATION_ERROR,
     SQUARE_ROOT_IN_THIS_FILE, REAL_SQUARE_ROOT_LINE},
#if SEMINAR_SOFTWARE_REAL
    {REAL_FAULT_NAME("narrowing-overflow"), RealNarrowingOverflow, OVERFLOW_ERROR, true,
     REAL_NARROWING_LINE},
#else
    {REAL_FAULT_NAME("fault-pending-at-the-end"), RealNarrowingOverflow, OVERFLOW_ERROR, true,
     REAL_NARROWING_LINE},
#endif
#if defined(__x86_64__)
    {"sse-division-by-zero", SseDivisionByZero, DIVISION_BY_ZERO_ERROR, true,
     SSE_DIVISION_BY_ZERO_LINE},
    {"sse-overflow", SseOverflow, OVERFLOW_ERROR, true, SSE_OVERFLOW_LINE},
    {"sse-zero-by-zero", SseZeroByZero, INVALID_OPERATION_ERROR, true, SSE_ZERO_BY_ZERO_LINE},
    // An unoptimised build calls sqrt, which faults inside the library.
    {"sse-square-root-of-minus-one", SseSquareRootOfMinusOne, INVALID_OPERATION_ERROR, false, 0},
    {"integer-division-by-zero", IntegerDivisionByZero, DIVISION_BY_ZERO_ERROR, true,
     INTEGER_DIVISION_BY_ZERO_LINE},
#endif
};

#if SEMINAR_SOFTWARE_REAL
void RaiseSigfpe(RealFault, const void*) {
  signal(SIGFPE, SIG_DFL);
  raise(SIGFPE);
}

// The faults that the recording handler saw, as bits by RealFault.
unsigned raisedFaults = 0;

void RecordFault(RealFault fault, const void*) { raisedFaults |= 1U << static_cast<int>(fault); }
#endif

}  // namespace

const std::span<const ArithmeticFaultCase> ARITHMETIC_FAULTS{CASES};

const ArithmeticFaultCase* FindArithmeticFault(std::string_view name) {
  for (const ArithmeticFaultCase& c : ARITHMETIC_FAULTS)
    if (name == c.name) return &c;
  return nullptr;
}

std::string FaultSourceLine(const std::string& binary, const std::string& position) {
#if SEMINAR_SOFTWARE_REAL
  return OutermostSourceLineAt(binary, position);
#else
  return SourceLineAt(binary, position);
#endif
}

void QuietArithmetic() {
  Keep(Hidden(realTiny) * Hidden(realTiny));  // underflows to zero
  Keep(Hidden(realTiny) / 3);                 // a denormal
  Keep(Hidden(realOne) / 3);
  narrowResult = narrowTiny * narrowTiny;
  narrowResult = narrowOne / 3;
  narrowResult = ToDouble(Hidden(realTiny));  // the store to a double underflows
}

void ArmArithmeticTraps() {
#if defined(__x86_64__)
  ArmFloatingPointTraps();
#endif
#if SEMINAR_SOFTWARE_REAL
  SetRealFaultHandler(RaiseSigfpe);
#endif
}

void ClearRealFaults() {
#if SEMINAR_SOFTWARE_REAL
  SetRealFaultHandler(RecordFault);
  raisedFaults = 0;
#else
  std::feclearexcept(FE_ALL_EXCEPT);
#endif
}

bool RealFaultRaised(RealFault fault) {
#if SEMINAR_SOFTWARE_REAL
  return (raisedFaults & (1U << static_cast<int>(fault))) != 0;
#else
  switch (fault) {
    case RealFault::INVALID_OPERATION:
      return std::fetestexcept(FE_INVALID) != 0;
    case RealFault::DIVISION_BY_ZERO:
      return std::fetestexcept(FE_DIVBYZERO) != 0;
    case RealFault::RESULT_OVERFLOW:
      return std::fetestexcept(FE_OVERFLOW) != 0;
  }
  return false;
#endif
}

#if defined(__x86_64__)
void SetX87DoublePrecision() {
  std::uint16_t control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  control = static_cast<std::uint16_t>((control & ~0x0300) | 0x0200);
  __asm__ volatile("fldcw %0" : : "m"(control));
}

bool KeepsTheSixtyFourthBit() {
  // Computed in long double, the x87's, whichever kind Real is.
  volatile long double one = 1;
  volatile long double lastBit = 0x1p-63L;
  volatile long double sum = one + lastBit;
  return sum != one;
}
#endif
