#include "real/x87_reference.hpp"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Indexed by the enumerator's value, so the order must follow Operation exactly. A missing name at
// the end would compile and leave a null pointer there.
constexpr const char* NAMES[OPERATIONS] = {
    "ADD",        "SUBTRACT",  "MULTIPLY",      "DIVIDE",       "SQRT",   "ROUND",     "FLOOR",
    "LDEXP",      "TO_DOUBLE", "FROM_DOUBLE",   "TO_LONG_LONG", "EQUAL",  "NOT_EQUAL", "LESS",
    "LESS_EQUAL", "GREATER",   "GREATER_EQUAL", "ABS",          "NEGATE", "CLASSIFY"};

// One unsynchronized variable for the whole process, as is the installed handler: SoftOutcome must
// not run on two threads at once.
std::uint8_t recordedFaults = 0;

// Bits are ORed in, so that a second fault in the same operation would not erase the first.
void RecordFault(RealFault fault, const void* /*position*/) {
  switch (fault) {
    case RealFault::INVALID_OPERATION:
      recordedFaults |= INVALID_BIT;
      break;
    case RealFault::DIVISION_BY_ZERO:
      recordedFaults |= DIVISION_BY_ZERO_BIT;
      break;
    case RealFault::RESULT_OVERFLOW:
      recordedFaults |= OVERFLOW_BIT;
      break;
  }
}

// The faults are left at zero here; the callers fill them in once the operation is over.
Outcome OfReal(SoftReal x) { return {x.signExponent, x.mantissa, 0}; }
// The sign and exponent word stays 0 for results that are not reals, so that Outcome's memberwise
// equality compares only what matters.
Outcome OfBits(std::uint64_t bits) { return {0, bits, 0}; }

}  // namespace

// The operation must be a real one: OPERATION_COUNT would index one past the end.
const char* OperationName(Operation operation) { return NAMES[static_cast<int>(operation)]; }

Outcome SoftOutcome(const Case& c) {
  const SoftReal a = SoftRealFromBits(c.aSignExponent, c.aMantissa);
  const SoftReal b = SoftRealFromBits(c.bSignExponent, c.bMantissa);
  SetRealFaultHandler(RecordFault);  // and none again after, so as not to stay in the way
  // Reset after both operands are built and just before the operation, so that only its own faults
  // are counted.
  recordedFaults = 0;
  Outcome o{};
  switch (c.operation) {
    case Operation::ADD:
      o = OfReal(a + b);
      break;
    case Operation::SUBTRACT:
      o = OfReal(a - b);
      break;
    case Operation::MULTIPLY:
      o = OfReal(a * b);
      break;
    case Operation::DIVIDE:
      o = OfReal(a / b);
      break;
    case Operation::SQRT:
      o = OfReal(Sqrt(a));
      break;
    case Operation::ROUND:
      o = OfReal(Round(a));
      break;
    case Operation::FLOOR:
      o = OfReal(Floor(a));
      break;
    case Operation::LDEXP:
      o = OfReal(Ldexp(a, c.n));
      break;
    case Operation::TO_DOUBLE:
      o = OfBits(std::bit_cast<std::uint64_t>(ToDouble(a)));
      break;
    case Operation::FROM_DOUBLE:
      // The operand is the raw double in the mantissa field; a, built from the same field as an
      // extended real, is not used here.
      o = OfReal(SoftReal(std::bit_cast<double>(c.aMantissa)));
      break;
    case Operation::TO_LONG_LONG:
      // The integer is kept as its two's complement bits: -1 is stored as 0xFFFFFFFFFFFFFFFF.
      o = OfBits(static_cast<std::uint64_t>(ToLongLong(a)));
      break;
    case Operation::EQUAL:
      o = OfBits(a == b ? 1 : 0);
      break;
    case Operation::NOT_EQUAL:
      o = OfBits(a != b ? 1 : 0);
      break;
    case Operation::LESS:
      o = OfBits(a < b ? 1 : 0);
      break;
    case Operation::LESS_EQUAL:
      o = OfBits(a <= b ? 1 : 0);
      break;
    case Operation::GREATER:
      o = OfBits(a > b ? 1 : 0);
      break;
    case Operation::GREATER_EQUAL:
      o = OfBits(a >= b ? 1 : 0);
      break;
    case Operation::ABS:
      o = OfReal(Abs(a));
      break;
    case Operation::NEGATE:
      o = OfReal(-a);
      break;
    case Operation::CLASSIFY:
      // For example, one gives 2 (finite only) and minus infinity gives 1 + 8 = 9. X87Outcome
      // packs its bits in the same order.
      o = OfBits((SignBit(a) ? 1U : 0U) | (IsFinite(a) ? 2U : 0U) | (IsNaN(a) ? 4U : 0U) |
                 (IsInf(a) ? 8U : 0U));
      break;
    case Operation::OPERATION_COUNT:
      break;
  }
  // Must come after the switch, as OfReal and OfBits replace the whole outcome, faults included.
  o.faults = recordedFaults;
  SetRealFaultHandler(nullptr);
  return o;
}

#if X87_AVAILABLE

// The x87 format puts the mantissa in bytes 0 to 7 and the sign and exponent word in bytes 8 and
// 9. The bytes after these are padding with no defined content, so they are not read.
SoftReal BitsOf(long double x) {
  std::uint64_t mantissa = 0;
  std::uint16_t signExponent = 0;
  std::memcpy(&mantissa, &x, sizeof mantissa);
  std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&x) + 8, sizeof signExponent);
  return SoftRealFromBits(signExponent, mantissa);
}

// Copying the pattern instead of computing the value lets signaling NaNs and unnormals through
// unchanged, with no flag raised on the way.
long double LongDoubleOf(SoftReal x) {
  long double value = 0;
  std::memcpy(&value, &x.mantissa, sizeof x.mantissa);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &x.signExponent, sizeof x.signExponent);
  return value;
}

namespace {

// Each operation in a function of its own, between the clearing of the x87's exception flags
// and the reading of its status word; the operands arrive at run time, so nothing is folded.
// The status word's flags: invalid operation bit 0, division by zero bit 2, overflow bit 3.
volatile long double sinkReal;
// The compiler keeps volatile accesses in order with the volatile asm that reads the status word.
// Storing a result in one of these sinks therefore forces the computation to finish before its
// flags are read.
volatile double sinkDouble;
volatile long long sinkInteger;
volatile bool sinkTruth;

// The flags that are not read (underflow, denormal, inexact) may stay set: the clearing, which
// costs, is needed only after one of the three.
constexpr std::uint16_t READ_FLAGS = 1 | 4 | 8;

// FNSTSW, unlike FSTSW, does not first wait for pending unmasked exceptions, so reading the status
// raises nothing itself.
std::uint16_t X87Status() {
  std::uint16_t status = 0;
  __asm__ volatile("fnstsw %0" : "=a"(status)::"memory");
  return status;
}

// Translates the processor's bit positions to those of Outcome. An overflow that is also inexact
// leaves flags 0x28, of which 8 becomes OVERFLOW_BIT (4) and the inexact 0x20 is dropped.
std::uint8_t X87Faults() {
  const std::uint16_t status = X87Status();
  return static_cast<std::uint8_t>(((status & 1) != 0 ? INVALID_BIT : 0) |
                                   ((status & 4) != 0 ? DIVISION_BY_ZERO_BIT : 0) |
                                   ((status & 8) != 0 ? OVERFLOW_BIT : 0));
}

void ClearX87Faults() {
  if ((X87Status() & READ_FLAGS) != 0) __asm__ volatile("fnclex" ::: "memory");
}

// Handles the operations whose result is a real; the others have functions of their own below.
// std::round takes halves away from zero whatever the rounding mode, so 2.5 gives 3.
[[gnu::noinline]] long double X87Real(Operation operation, long double a, long double b, int n) {
  switch (operation) {
    case Operation::ADD:
      return a + b;
    case Operation::SUBTRACT:
      return a - b;
    case Operation::MULTIPLY:
      return a * b;
    case Operation::DIVIDE:
      return a / b;
    case Operation::SQRT:
      return __builtin_sqrtl(a);
    case Operation::ROUND:
      return std::round(a);
    case Operation::FLOOR:
      return std::floor(a);
    case Operation::LDEXP:
      return std::ldexp(a, n);
    case Operation::ABS:
      return __builtin_fabsl(a);
    case Operation::NEGATE:
      return -a;
    default:
      return 0;
  }
}

// When an operand is a NaN, NOT_EQUAL is the one relation that holds; CLASSIFY relies on this by
// comparing a value with itself.
[[gnu::noinline]] bool X87Truth(Operation operation, long double a, long double b) {
  switch (operation) {
    case Operation::EQUAL:
      return a == b;
    case Operation::NOT_EQUAL:
      return a != b;
    case Operation::LESS:
      return a < b;
    case Operation::LESS_EQUAL:
      return a <= b;
    case Operation::GREATER:
      return a > b;
    case Operation::GREATER_EQUAL:
      return a >= b;
    default:
      return false;
  }
}

[[gnu::noinline]] double X87ToDouble(long double a) { return static_cast<double>(a); }
[[gnu::noinline]] long double X87FromDouble(double a) { return a; }
// The conversion truncates toward zero: -2.5 gives -2, where FLOOR gives -3.
[[gnu::noinline]] long long X87ToLongLong(long double a) { return static_cast<long long>(a); }

}  // namespace

// Does not touch the x87 control word: exceptions must already be masked, and the precision and
// rounding mode are those the caller has set.
Outcome X87Outcome(const Case& c) {
  const long double a = LongDoubleOf(SoftRealFromBits(c.aSignExponent, c.aMantissa));
  const long double b = LongDoubleOf(SoftRealFromBits(c.bSignExponent, c.bMantissa));
  Outcome o{};
  // The flags are sticky, so one left by earlier code would be charged to this case. Clearing
  // comes after the operands are loaded.
  ClearX87Faults();
  switch (c.operation) {
    case Operation::TO_DOUBLE:
      sinkDouble = X87ToDouble(a);
      o = OfBits(std::bit_cast<std::uint64_t>(static_cast<double>(sinkDouble)));
      break;
    case Operation::FROM_DOUBLE:
      // The widening itself is under test: loading a signaling NaN as a double raises invalid, so
      // it has to happen after the flags are cleared.
      sinkReal = X87FromDouble(std::bit_cast<double>(c.aMantissa));
      o = OfReal(BitsOf(sinkReal));
      break;
    case Operation::TO_LONG_LONG:
      sinkInteger = X87ToLongLong(a);
      o = OfBits(static_cast<std::uint64_t>(static_cast<long long>(sinkInteger)));
      break;
    case Operation::EQUAL:
    case Operation::NOT_EQUAL:
    case Operation::LESS:
    case Operation::LESS_EQUAL:
    case Operation::GREATER:
    case Operation::GREATER_EQUAL:
      sinkTruth = X87Truth(c.operation, a, b);
      o = OfBits(sinkTruth ? 1 : 0);
      break;
    case Operation::CLASSIFY: {
      // As GCC's builtins decide, by the x87's comparisons (which every compiler keeps): a
      // value unordered with itself is a NaN, so is an unsupported encoding.
      sinkTruth = X87Truth(Operation::EQUAL, a, a);
      const bool nan = !sinkTruth;
      // A NaN compares unequal to infinity, so nan and infinite are never both true.
      sinkTruth = X87Truth(Operation::EQUAL, __builtin_fabsl(a), __builtin_infl());
      const bool infinite = sinkTruth;
      const unsigned bits = (std::signbit(a) ? 1U : 0U) | (!nan && !infinite ? 2U : 0U) |
                            (nan ? 4U : 0U) | (infinite ? 8U : 0U);
      // The comparisons above may raise invalid on a NaN. That belongs to the method of
      // classifying, not to the result, so the flags are dropped and the faults stay 0.
      ClearX87Faults();
      return OfBits(bits);
    }
    default:
      sinkReal = X87Real(c.operation, a, b, c.n);
      o = OfReal(BitsOf(sinkReal));
      break;
  }
  o.faults = X87Faults();
  // A flag left set would trap at a later x87 instruction if the program then unmasked that
  // exception.
  if (o.faults != 0) ClearX87Faults();
  return o;
}

#endif

namespace {

// Below: a number in [0, n), by a product rather than a division.
std::uint64_t Below(CaseRandom& random, std::uint64_t n) { return ((random() >> 32) * n) >> 32; }

// A count of 64 is handled apart because shifting a 64-bit value by 64 is undefined. A count of 0
// gives 0 but still consumes one random number.
std::uint64_t Bits(CaseRandom& random, int count) {
  return count >= 64 ? random() : random() & ((std::uint64_t{1} << count) - 1);
}

// A mantissa with its leading bit set: uniform, of long runs, short (few bits, then zeros:
// exact ties), or next to a power of two.
std::uint64_t DrawMantissa(CaseRandom& random) {
  // Of six equal chances, two go to uniform mantissas and one to each other shape.
  switch (Below(random, 6)) {
    case 0:
    case 1:
      return random() | soft_real::LEADING_BIT;
    case 2: {  // runs of ones and zeros of random lengths
      std::uint64_t m = 0;
      int bits = 64;  // still to fill, below those filled
      bool one = true;
      while (bits > 0) {
        // Capped at the bits still to fill, so the last run ends exactly at bit 0.
        const int run = std::min(bits, 1 + static_cast<int>(Below(random, 24)));
        bits -= run;
        // A first run of 3 leaves bits at 61 and places 7 << 61, the top three bits. As run is at
        // least 1, the right shift stays below 64.
        if (one) m |= (~std::uint64_t{0} >> (64 - run)) << bits;
        one = !one;
      }
      return m | soft_real::LEADING_BIT;
    }
    case 3: {  // the top k bits
      const int k = 1 + static_cast<int>(Below(random, 64));
      return (random() << (64 - k)) | soft_real::LEADING_BIT;
    }
    case 4:
      // Zero to 11 random low bits: a power of two or just above it.
      return soft_real::LEADING_BIT + Bits(random, static_cast<int>(Below(random, 12)));
    default:
      // The complement sets all the bits above the lowest 0 to 11: just below the next power of
      // two.
      return ~Bits(random, static_cast<int>(Below(random, 12)));
  }
}

SoftReal WithSign(SoftReal x, CaseRandom& random) {
  return SoftRealFromBits(static_cast<std::uint16_t>(x.signExponent ^ (random() & 0x8000)),
                          x.mantissa);
}

SoftReal Normal(int exponent, CaseRandom& random) {
  if (exponent < 0) exponent = 0;
  if (exponent > 0x7FFE) exponent = 0x7FFE;
  std::uint64_t m = DrawMantissa(random);
  // A subnormal; the count is taken modulo 64, as the x86's shift takes it, so that a count of
  // 64 leaves the mantissa whole (a pseudo-denormal when its leading bit is set) and the
  // recorded draws stay what they are.
  if (exponent == 0) m >>= (1 + Below(random, 64)) % 64;
  return WithSign(SoftRealFromBits(static_cast<std::uint16_t>(exponent), m), random);
}

// About half of these have a clear leading bit under a nonzero exponent, the encodings the x87
// does not support.
SoftReal Uniform(CaseRandom& random) {
  return SoftRealFromBits(static_cast<std::uint16_t>(random()), random());
}

SoftReal Special(CaseRandom& random) {
  return WithSign(SPECIAL_VALUES[Below(random, std::size(SPECIAL_VALUES))], random);
}

// Both ends are included, and low must not exceed high. Between(-70, 3) has a count of 74, so
// Below gives 0 to 73 and the result runs from -70 to 3. The subtraction is done in 64 bits so
// that a wide range cannot overflow int.
int Between(CaseRandom& random, int low, int high) {
  const auto count = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low + 1);
  return low + static_cast<int>(Below(random, count));
}

// An exponent difference: mostly small, up to beyond the mantissa's width.
int Difference(CaseRandom& random) {
  // Past a difference of 64, b lies wholly below a's last place and can only influence the
  // rounding.
  return Below(random, 4) == 0 ? Between(random, 0, 140) : Between(random, 0, 70);
}

}  // namespace

Case DrawCase(Operation operation, CaseRandom& random) {
  using soft_real::BIAS;
  Case c{};
  c.operation = operation;
  SoftReal a = SoftRealFromBits(0, 0);
  SoftReal b = SoftRealFromBits(0, 0);
  // A value from 0 to 9, so a test such as region < 3 takes three cases in ten.
  const int region = static_cast<int>(Below(random, 10));
  switch (operation) {
    case Operation::ADD:
    case Operation::SUBTRACT: {
      const int e = region == 0   ? Between(random, 0, 3)               // subnormal sums
                    : region == 1 ? Between(random, 0, 72)              // about the smallest normal
                    : region < 3 ? Between(random, 0x7FFE - 3, 0x7FFE)  // at the overflow threshold
                                 : Between(random, 1, 0x7FFE);
      a = Normal(e, random);
      b = Normal(e - Difference(random), random);
      if (region == 4) {  // cancellation: nearly equal magnitudes, opposite effective signs
        b = SoftRealFromBits(a.signExponent,
                             a.mantissa ^ Bits(random, static_cast<int>(Below(random, 64))));
        if ((b.mantissa & soft_real::LEADING_BIT) == 0 && soft_real::ExponentOf(b) != 0)
          b.mantissa |= soft_real::LEADING_BIT;
        // The effective operation must be a subtraction: ADD needs opposite signs, SUBTRACT equal
        // ones.
        b.signExponent ^= operation == Operation::ADD ? 0x8000 : 0;
      }
      // With b's exponent d below a's, bit d - 1 of b weighs half of a's last place. For d = 3,
      // a's last place is worth 8 units of b, so bit 2 is set and bits 0 and 1 are cleared. If a's
      // exponent is too small for that distance, b's is held at 1 and the distance is shorter than
      // d.
      if (region == 5) {  // a tie: the bits of b below a's last place are exactly one half
        const int d = Between(random, 1, 63);
        b = SoftRealFromBits(static_cast<std::uint16_t>(b.signExponent & 0x8000) |
                                 static_cast<std::uint16_t>(soft_real::ExponentOf(a) - d > 0
                                                                ? soft_real::ExponentOf(a) - d
                                                                : 1),
                             (DrawMantissa(random) & ~((std::uint64_t{1} << d) - 1)) |
                                 (std::uint64_t{1} << (d - 1)) | soft_real::LEADING_BIT);
      }
      break;
    }
    case Operation::MULTIPLY:
    case Operation::DIVIDE: {
      const int sign = operation == Operation::MULTIPLY ? 1 : -1;
      // The target exponent of the result: about the smallest normal, at overflow, anywhere.
      const int target = region < 3   ? Between(random, -70, 3)
                         : region < 5 ? Between(random, 0x7FFE - 2, 0x7FFF + 1)
                                      : Between(random, 1, 0x7FFE);
      const int ea = Between(random, 1, 0x7FFE);
      const int eb = sign * (target - ea + BIAS);
      a = Normal(ea, random);
      b = Normal(eb, random);
      break;
    }
    case Operation::SQRT:
      a = Normal(Between(random, 0, 0x7FFE), random);
      // One case in eight keeps its random sign, so that negative arguments and their invalid
      // operation still turn up.
      if (Below(random, 8) != 0) a.signExponent &= 0x7FFF;
      break;
    case Operation::ROUND:
    case Operation::FLOOR:
    case Operation::TO_LONG_LONG:
      // Magnitudes from 1/8 to just under 2^67: pure fractions, numbers with both parts, integers
      // without a fraction, and values beyond long long's range.
      a = Normal(Between(random, BIAS - 3, BIAS + 66), random);
      break;
    case Operation::LDEXP:
      a = Normal(region < 2 ? Between(random, 0, 80) : Between(random, 1, 0x7FFE), random);
      // The first two choices subtract a's exponent from a target for the result: with exponent
      // 100 and target -5, n is -105 and the result is subnormal. Region 6 takes any 32-bit n, and
      // the rest reach far enough to overflow or underflow from any start.
      c.n = region < 4   ? Between(random, -70, 3) - static_cast<int>(soft_real::ExponentOf(a))
            : region < 6 ? Between(random, 0x7FFE - 2, 0x7FFF + 1) -
                               static_cast<int>(soft_real::ExponentOf(a))
            : region < 7 ? static_cast<int>(static_cast<std::uint32_t>(random()))
                         : Between(random, -40000, 40000);
      break;
    case Operation::TO_DOUBLE:
      // Aimed first at the double's smallest normal (2^-1022) and down past its smallest subnormal
      // (2^-1074), then at its overflow threshold near 2^1024, otherwise anywhere a little beyond
      // its range.
      a = Normal(region < 3   ? BIAS - 1022 - Between(random, -3, 60)
                 : region < 5 ? BIAS + 1023 + Between(random, -1, 2)
                              : Between(random, BIAS - 1100, BIAS + 1100),
                 random);
      // A double keeps 53 of the 64 bits, which leaves 11 below, and 0x400 is half of their span.
      // For a subnormal double the last place lies higher, so there this is no tie.
      if (region % 2 == 0)  // the bits below the double's last place exactly one half
        a.mantissa = (a.mantissa & ~std::uint64_t{0x7FF}) | 0x400;
      break;
    case Operation::FROM_DOUBLE:
      // The mask clears the double's 11 exponent bits and leaves a zero or a subnormal of either
      // sign.
      a = SoftRealFromBits(0, region < 3 ? random() & 0x800FFFFFFFFFFFFF : random());
      break;
    default:  // the comparisons and the bit operations
      a = Normal(Between(random, BIAS - 40, BIAS + 40), random);
      b = Normal(Between(random, BIAS - 40, BIAS + 40), random);
      if (region < 3) b = a;
      // The neighbour one unit up in the mantissa; an all-ones mantissa wraps to 0, leaving an
      // encoding without its leading bit.
      if (region == 3) b = SoftRealFromBits(a.signExponent, a.mantissa + 1);
      if (region == 4) b = -a;
      break;
  }
  // Now and then a special value or a uniform bit pattern in either place.
  const int wild = static_cast<int>(Below(random, 16));
  if (wild == 0) a = Special(random);
  if (wild == 1) b = Special(random);
  if (wild == 2) a = Uniform(random);
  if (wild == 3) b = Uniform(random);
  if (wild == 4) {
    a = Uniform(random);
    b = Uniform(random);
  }
  // A special or uniform extended real means nothing as a double, so the operand is drawn again as
  // 64 raw bits, with the unused sign and exponent word at 0.
  if (operation == Operation::FROM_DOUBLE && wild < 5) a = SoftRealFromBits(0, random());
  c.aSignExponent = a.signExponent;
  c.aMantissa = a.mantissa;
  c.bSignExponent = b.signExponent;
  c.bMantissa = b.mantissa;
  return c;
}

// One without faults reads 3FFF:8000000000000000 faults 0. The faults are the sum of the bits, so
// 5 means invalid and overflow.
std::string Describe(const Outcome& o) {
  char text[64];
  std::snprintf(text, sizeof text, "%04" PRIX16 ":%016" PRIX64 " faults %u", o.signExponent, o.bits,
                o.faults);
  return text;
}

// Operands are written as bit patterns so that a case can be rebuilt exactly, NaNs included. The
// stored outcome is not printed.
std::string Describe(const Case& c) {
  char text[160];
  std::snprintf(text, sizeof text,
                "%s a=%04" PRIX16 ":%016" PRIX64 " b=%04" PRIX16 ":%016" PRIX64 " n=%" PRId32,
                OperationName(c.operation), c.aSignExponent, c.aMantissa, c.bSignExponent,
                c.bMantissa, c.n);
  return text;
}
