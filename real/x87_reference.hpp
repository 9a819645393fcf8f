// Test support for SoftReal: its operations by name, computed by SoftReal and, on x86, by the
// x87 through long double as GCC compiles it; the operands drawn where the faults hide; the
// recorded cases (x87_edge_cases.inc, x87_random_cases.inc, from tools/record_x87_cases).
#pragma once

#include <cstdint>
#include <string>

#include "real/real.hpp"
#include "real/soft_real.hpp"

#if defined(__x86_64__) || defined(__i386__)
#define X87_AVAILABLE 1
#else
#define X87_AVAILABLE 0
#endif

enum class Operation : std::uint8_t {
  ADD,
  SUBTRACT,
  MULTIPLY,
  DIVIDE,
  SQRT,
  ROUND,
  FLOOR,
  LDEXP,
  TO_DOUBLE,
  FROM_DOUBLE,  // the operand a double, its bits in a's mantissa
  TO_LONG_LONG,
  EQUAL,
  NOT_EQUAL,
  LESS,
  LESS_EQUAL,
  GREATER,
  GREATER_EQUAL,
  ABS,
  NEGATE,
  CLASSIFY,  // SignBit, IsFinite, IsNaN and IsInf as bits 0 to 3
  OPERATION_COUNT
};

inline constexpr int OPERATIONS = static_cast<int>(Operation::OPERATION_COUNT);

// OperationName: the enumerator's name, as the recorded tables write it.
const char* OperationName(Operation operation);

// The faults an operation raised, as bits.
inline constexpr std::uint8_t INVALID_BIT = 1;
inline constexpr std::uint8_t DIVISION_BY_ZERO_BIT = 2;
inline constexpr std::uint8_t OVERFLOW_BIT = 4;

// What an operation gives: an extended real (its sign and exponent word and mantissa), or in
// `bits` a double's bits, an integer, or a truth value; and the faults it raised.
struct Outcome {
  std::uint16_t signExponent;
  std::uint64_t bits;
  std::uint8_t faults;

  bool operator==(const Outcome&) const = default;
};

struct Case {
  Operation operation;
  std::uint16_t aSignExponent;
  std::uint64_t aMantissa;
  std::uint16_t bSignExponent;
  std::uint64_t bMantissa;
  std::int32_t n;  // the power of two of LDEXP
  Outcome outcome;
};

// SoftOutcome: the case computed by SoftReal, its faults recorded by a handler that returns.
Outcome SoftOutcome(const Case& c);

#if X87_AVAILABLE
// X87Outcome: the case computed in long double (traps masked, the flags read from the x87
// status word; CLASSIFY reports no faults, as SoftReal's classification raises none).
Outcome X87Outcome(const Case& c);

// X87ComputesAsRecorded: whether X87Outcome computes `operation` as the recorded tables do.
// Round and Ldexp are the C library's (roundl, ldexpl): glibc's on Linux, whose results the
// tables hold; MinGW-w64's raise invalid on infinities, NaNs and unnormals, so on Windows the
// tables alone hold SoftReal's Round and Ldexp.
constexpr bool X87ComputesAsRecorded(Operation operation) {
#if defined(_WIN32)
  return operation != Operation::ROUND && operation != Operation::LDEXP;
#else
  (void)operation;
  return true;
#endif
}

// BitsOf: the fields of x as its memory image holds them, NaN payloads and the encodings that
// the arithmetic refuses included: the one place that reads the memory image of a long double.
SoftReal BitsOf(long double x);
// LongDoubleOf: the long double of x's fields, any encoding, by writing its memory image, as
// the hardware kind's RealFromBits does (which a build whose Real is SoftReal does not have).
long double LongDoubleOf(SoftReal x);
#endif

// ExactBits: the bits of a Real exactly, a NaN's payload and an encoding that the arithmetic
// refuses included (BitsOfReal keeps no payload): the software kind's own fields, the x87's
// memory image.
inline SoftReal ExactBits(Real x) {
#if SEMINAR_SOFTWARE_REAL
  return x;
#else
  return BitsOf(x);
#endif
}

// The special values of the recorded tables, of the drawn cases and of the test that holds the
// two kinds of Real against each other: zeros, the smallest and largest subnormal, a
// pseudo-denormal, the smallest and largest normal, one, infinities, quiet and signaling NaNs
// with and without payloads, unnormals (one of them below 2^-32), a pseudo-infinity and a
// pseudo-NaN. The tables take each with both signs.
inline constexpr SoftReal SPECIAL_VALUES[] = {
    SoftRealFromBits(0x0000, 0),
    SoftRealFromBits(0x0000, 1),
    SoftRealFromBits(0x0000, 0x7FFFFFFFFFFFFFFF),
    SoftRealFromBits(0x0000, 0x8000000000000001),  // a pseudo-denormal
    SoftRealFromBits(0x0001, 0x8000000000000000),
    SoftRealFromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF),
    SoftRealFromBits(0x3FFF, 0x8000000000000000),
    SoftRealFromBits(0x7FFF, 0x8000000000000000),
    SoftRealFromBits(0x7FFF, 0xC000000000000001),  // quiet, with a payload
    SoftRealFromBits(0x7FFF, 0x8000000000000001),  // signaling, with a payload
    SoftRealFromBits(0x7FFF, 0xC000000000000000),  // the default NaN, negated
    SoftRealFromBits(0x7FFF, 0xA000000000000000),  // signaling
    SoftRealFromBits(0x3FFF, 0x4000000000000000),  // an unnormal
    SoftRealFromBits(0x0001, 0x0000000000000000),  // an unnormal below 2^-32
    SoftRealFromBits(0x7FFF, 0x0000000000000000),  // a pseudo-infinity
    SoftRealFromBits(0x7FFF, 0x4000000000000001),  // a pseudo-NaN
};

// CaseRandom: SplitMix64: fast, and the same numbers on every platform.
struct CaseRandom {
  std::uint64_t state;

  std::uint64_t operator()() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
  }
};

// DrawCase: operands for `operation` drawn where the faults hide: exponent differences from 0
// to beyond 64, cancellation, results about the smallest normal and the overflow threshold,
// exact ties, mantissas of long runs of ones or zeros, special values and uniform bit
// patterns. The outcome is left empty.
Case DrawCase(Operation operation, CaseRandom& random);

// Describe: the case as a line of text, for a failure message.
std::string Describe(const Case& c);
std::string Describe(const Outcome& o);
