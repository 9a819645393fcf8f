#include "testing/arithmetic_faults.hpp"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "real/real.hpp"
#include "report/run_guard.hpp"

namespace {

// volatile keeps every operation for run time.
volatile Real wideZero = 0, wideOne = 1, wideMinusOne = -1, wideBig = LDBL_MAX, wideTiny = LDBL_MIN;
volatile Real wideResult;
volatile double narrowZero = 0, narrowOne = 1, narrowMinusOne = -1, narrowBig = DBL_MAX,
                narrowTiny = DBL_MIN;
volatile double narrowResult;

[[gnu::noinline]] void X87DivisionByZero() { wideResult = wideOne / wideZero; }
[[gnu::noinline]] void X87Overflow() { wideResult = wideBig * wideBig; }
[[gnu::noinline]] void X87ZeroByZero() { wideResult = wideZero / wideZero; }
[[gnu::noinline]] void X87SquareRootOfMinusOne() { wideResult = std::sqrt(wideMinusOne); }
[[gnu::noinline]] void SseDivisionByZero() { narrowResult = narrowOne / narrowZero; }
[[gnu::noinline]] void SseOverflow() { narrowResult = narrowBig * narrowBig; }
[[gnu::noinline]] void SseZeroByZero() { narrowResult = narrowZero / narrowZero; }
[[gnu::noinline]] void SseSquareRootOfMinusOne() { narrowResult = std::sqrt(narrowMinusOne); }
// The x87 store to a double overflows; no x87 instruction follows here, so the fault is still
// pending when the function returns.
[[gnu::noinline]] void X87NarrowingOverflow() { narrowResult = static_cast<double>(wideBig); }

}  // namespace

const ArithmeticFaultCase ARITHMETIC_FAULTS[9] = {
    {"x87-division-by-zero", X87DivisionByZero, DIVISION_BY_ZERO_ERROR, true},
    {"x87-overflow", X87Overflow, OVERFLOW_ERROR, true},
    {"x87-zero-by-zero", X87ZeroByZero, INVALID_OPERATION_ERROR, true},
    // An unoptimised build calls sqrtl, which faults inside the library.
    {"x87-square-root-of-minus-one", X87SquareRootOfMinusOne, INVALID_OPERATION_ERROR, false},
    {"sse-division-by-zero", SseDivisionByZero, DIVISION_BY_ZERO_ERROR, true},
    {"sse-overflow", SseOverflow, OVERFLOW_ERROR, true},
    {"sse-zero-by-zero", SseZeroByZero, INVALID_OPERATION_ERROR, true},
    {"sse-square-root-of-minus-one", SseSquareRootOfMinusOne, INVALID_OPERATION_ERROR, false},
    {"x87-fault-pending-at-the-end", X87NarrowingOverflow, OVERFLOW_ERROR, true},
};

const ArithmeticFaultCase* FindArithmeticFault(std::string_view name) {
  for (const ArithmeticFaultCase& c : ARITHMETIC_FAULTS)
    if (name == c.name) return &c;
  return nullptr;
}

void QuietArithmetic() {
  wideResult = wideTiny * wideTiny;  // underflows to zero
  wideResult = wideTiny / 3;         // a denormal
  wideResult = wideOne / 3;
  narrowResult = narrowTiny * narrowTiny;
  narrowResult = narrowOne / 3;
  narrowResult = static_cast<double>(wideTiny);  // the x87 store underflows
}

void SetX87DoublePrecision() {
  std::uint16_t control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  control = static_cast<std::uint16_t>((control & ~0x0300) | 0x0200);
  __asm__ volatile("fldcw %0" : : "m"(control));
}

bool KeepsTheSixtyFourthBit() {
  volatile Real lastBit = RealFromBits(0x3FC0, 0x8000000000000000);  // 2^-63
  wideResult = wideOne + lastBit;
  return wideResult != wideOne;
}
