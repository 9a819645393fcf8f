// SoftReal: the x87 80-bit extended real computed in integers, bit for bit what the x87 gives
// as the program sets it up (64-bit precision, rounding to nearest even, underflow, denormal
// and inexact masked; invalid operation, division by zero and overflow reported through the
// fault hook of real/real_fault.hpp), for processors without an x87.
//
// Every operation has a short inline path for its common case (normal operands, normal result)
// and calls its slow path out of line for everything else: special operands, subnormals,
// overflow, faults. The slow paths are the functions of namespace soft_real_general below,
// constexpr like the fast paths, so that constants are computed at compile time by the same
// code (a fault in a constant expression stops the compilation); at run time soft_real.cpp
// calls them with the position of the operation.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "real/real_fault.hpp"
#include "real/rounding.hpp"

// The x87 layout: bit 15 of signExponent the sign, bits 0 to 14 the exponent biased by 16383;
// the mantissa carries its leading bit explicitly (bit 63).
struct SoftReal {
  std::uint64_t mantissa;
  std::uint16_t signExponent;

  // Uninitialised, as a long double is: trivial, so that arrays of them cost nothing to make.
  // cppcheck-suppress uninitMemberVar
  SoftReal() = default;

  // Every integer of up to 64 bits is exact in a 64-bit mantissa; zero is +0.
  template <std::integral Integer>
  requires(!std::same_as<Integer, bool>) constexpr SoftReal(
      Integer value);  // NOLINT(google-explicit-constructor): integers mix in

  // Every double is an extended real: exact, except that a signaling NaN is quieted and raises
  // the invalid operation, as the x87's load does.
  explicit constexpr SoftReal(double value);

  // No implicit conversion from a floating-point type: 0.5 would otherwise become the integer 0.
  template <std::floating_point Floating>
  SoftReal(Floating) = delete;
};

// The operations are inlined wherever they are used, in an unoptimised build too: the position
// of a fault is the call of the slow path, and it must lie in the function of the formula.
#define SOFT_REAL_INLINE [[gnu::always_inline]] inline

// The slow paths: never inlined, never analysed across the call (a clone or a changed
// signature could turn the call into a tail call, which would name the formula's caller).
#if defined(__clang__)
#define SOFT_REAL_OUT_OF_LINE [[gnu::noinline]]
#else
#define SOFT_REAL_OUT_OF_LINE [[gnu::noipa]]
#endif

namespace soft_real {

__extension__ using U128 = unsigned __int128;

inline constexpr int BIAS = 16383;
inline constexpr std::uint16_t SIGN = 0x8000;
inline constexpr std::uint16_t EXPONENT = 0x7FFF;  // the mask, and the exponent of inf and NaN
inline constexpr std::uint64_t LEADING_BIT = 0x8000000000000000;
inline constexpr std::uint64_t QUIET_BIT = 0x4000000000000000;

constexpr std::uint64_t High(U128 x) { return static_cast<std::uint64_t>(x >> 64); }
constexpr std::uint64_t Low(U128 x) { return static_cast<std::uint64_t>(x); }

constexpr SoftReal Pack(unsigned signExponent, std::uint64_t mantissa) {
  SoftReal x;
  x.mantissa = mantissa;
  x.signExponent = static_cast<std::uint16_t>(signExponent);
  return x;
}

// The "real indefinite" of an invalid operation: negative, quiet, no payload.
inline constexpr SoftReal DEFAULT_NAN = Pack(0xFFFF, 0xC000000000000000);

constexpr unsigned ExponentOf(SoftReal x) { return x.signExponent & EXPONENT; }
constexpr unsigned SignOf(SoftReal x) { return x.signExponent & SIGN; }
constexpr bool HasLeadingBit(SoftReal x) { return (x.mantissa & LEADING_BIT) != 0; }

// The encodings that the x87 refuses as operands (invalid operation): unnormals (exponent
// neither 0 nor all ones, leading bit clear), pseudo-infinities and pseudo-NaNs (exponent all
// ones, leading bit clear).
constexpr bool IsUnsupported(SoftReal x) { return ExponentOf(x) != 0 && !HasLeadingBit(x); }
constexpr bool IsInfinity(SoftReal x) {
  return ExponentOf(x) == EXPONENT && x.mantissa == LEADING_BIT;
}
constexpr bool IsNaNEncoding(SoftReal x) {
  return ExponentOf(x) == EXPONENT && HasLeadingBit(x) && x.mantissa != LEADING_BIT;
}
constexpr bool IsSignaling(SoftReal x) { return IsNaNEncoding(x) && (x.mantissa & QUIET_BIT) == 0; }
constexpr bool IsZero(SoftReal x) { return ExponentOf(x) == 0 && x.mantissa == 0; }

constexpr SoftReal Infinity(unsigned sign) { return Pack(sign | EXPONENT, LEADING_BIT); }

// RoundPackNormal: RoundPack (below) where the result is normal: the extended real of the given
// sign nearest to (high + low 2^-64) 2^(exponent - BIAS - 63), for high with its top bit set and
// an exponent from 1 to EXPONENT - 2, so that a carry out of the mantissa stays normal. The fast
// paths round through it, inlined; those that form the sign in bit 15 of the exponent's word
// give it there, with a sign of 0 (sign | exponent is the result's word).
SOFT_REAL_INLINE constexpr SoftReal RoundPackNormal(unsigned sign, unsigned exponent,
                                                    std::uint64_t high, std::uint64_t low) {
  const std::uint64_t mantissa = RoundToNearestEven(high, low);
  if (mantissa == 0) [[unlikely]]  // 2^64: one place up
    return Pack(sign | (exponent + 1), LEADING_BIT);
  return Pack(sign | exponent, mantissa);
}

// RestBelow: the 64 bits below a quotient or a root whose exact rest is never half a unit of its
// last place: the half bit, whether the rest exceeds half a unit, and the sticky bit, whether
// there is any rest. A normal result rounds at that place, where only the half bit decides: the
// fast paths give it for the sticky bit too, which spares them the test of an exact rest (a
// result below the normal range rounds higher up, where the sticky bit counts).
SOFT_REAL_INLINE constexpr std::uint64_t RestBelow(bool aboveHalf, bool inexact) {
  return (aboveHalf ? LEADING_BIT : 0) | (inexact ? 1 : 0);
}

// The integer steps of division and square root, shared by the fast paths and the slow ones.

struct QuotientRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// DigitStep: the quotient digit q = floor((upper 2^32 + next) / divisor) for upper below the
// divisor (its top bit set) and next below 2^32, and the remainder in `rest`. The estimate
// upper / (divisor's top digit) is never too small and at most 2 too large (Knuth, The Art of
// Computer Programming, vol. 2, 4.3.1, Theorem B); the remainder of the estimate, formed
// exactly in two words (its upper word, signed, from -2 to 0), is then negative, and the
// divisor goes back in until it is not. In 64-bit words: GCC spills 128-bit sums to memory.
SOFT_REAL_INLINE constexpr std::uint64_t DigitStep(std::uint64_t upper, std::uint64_t next,
                                                   std::uint64_t divisor, std::uint64_t& rest) {
  std::uint64_t q = upper / (divisor >> 32);
  const std::uint64_t productLow = q * divisor;
  const std::uint64_t dividend = (upper << 32) | next;  // and upper >> 32 above it
  rest = dividend - productLow;
  auto restHigh = static_cast<std::int64_t>((upper >> 32) - High(U128{q} * divisor) -
                                            (dividend < productLow ? 1 : 0));
  while (restHigh < 0) {
    --q;
    rest += divisor;
    restHigh += rest < divisor ? 1 : 0;
  }
  return q;
}

// DivideStep: (high 2^64 + low) / divisor for a divisor with its top bit set and high below
// it, so that the quotient fits in 64 bits: Knuth's algorithm D on 32-bit digits, each by a
// 64-bit division, which processors and WebAssembly do in one instruction. None divides 128
// bits by 64 in portable C++; the compilers call a library function for it.
constexpr QuotientRemainder DivideStep(std::uint64_t high, std::uint64_t low,
                                       std::uint64_t divisor) {
  std::uint64_t rest = 0;
  const std::uint64_t q1 = DigitStep(high, low >> 32, divisor, rest);
  const std::uint64_t q0 = DigitStep(rest, low & 0xFFFFFFFF, divisor, rest);
  return {(q1 << 32) + q0, rest};
}

// QuotientRestBelow: the bits below the last place of the quotient q of (high 2^64 + low) /
// divisor, for a dividend 2^63 or 2^64 times a mantissa (its leading bit set) and a divisor
// with its leading bit set: up when the rest exceeds half the divisor. Never exactly half:
// the dividend would be an odd multiple of divisor / 2, which would then hold 2^64.
SOFT_REAL_INLINE constexpr std::uint64_t QuotientRestBelow(QuotientRemainder q,
                                                           std::uint64_t divisor) {
  return RestBelow(q.remainder > (divisor >> 1), q.remainder != 0);
}

constexpr std::uint64_t IntegerRootOf64(std::uint64_t n) {
  std::uint64_t root = 0;
  for (int bit = 31; bit >= 0; --bit) {
    const std::uint64_t trial = root | (std::uint64_t{1} << bit);
    if (trial * trial <= n) root = trial;
  }
  return root;
}

// 2^15 / sqrt(x) at the midpoints x of [i/1024, (i+1)/1024) for i from 256 to 1023, at index
// i (the entries below, for x < 1/4, are never read; the top 10 bits of any word index the
// table): the start of the Newton iteration of SquareRootOf. Over an interval 1/sqrt(x) moves
// by at most 1/2048 / (2 x sqrt(x)) relative to its value at the midpoint, 2^-10 at x = 1/4,
// and the integer parts lose less than 2^-15: within 1.04 2^-10 of 1/sqrt(x).
struct ReciprocalRootTable {
  std::uint16_t entry[1024];
};

constexpr ReciprocalRootTable MakeReciprocalRootTable() {
  ReciprocalRootTable table{};
  // 2^15 / sqrt((2i + 1) / 2048) = sqrt(2^41 / (2i + 1)).
  for (int i = 256; i < 1024; ++i)
    table.entry[i] =
        static_cast<std::uint16_t>(IntegerRootOf64((std::uint64_t{1} << 41) / (2 * i + 1)));
  return table;
}

inline constexpr ReciprocalRootTable RECIPROCAL_ROOTS = MakeReciprocalRootTable();

// SquareRootOf: root = floor(sqrt(n)) for n = high 2^64 + low in [2^126, 2^128), whether the
// rest n - root^2 (from 0 to 2 root) is zero, and whether it exceeds root. sqrt(n) is never
// halfway between two integers: it lies above root + 1/2 exactly when rest > root.
struct Root {
  std::uint64_t root;
  bool exact;
  bool above;
};

SOFT_REAL_INLINE constexpr Root SquareRootOf(std::uint64_t high, std::uint64_t low) {
  // x = high 2^-64 in [1/4, 1). y below 1/sqrt(x) in (1, 2), as y 2^63: two Newton steps
  // y (3 - x y^2) / 2 from the table, each taking a relative error e to 3 e^2 / 2 or less,
  // from 1.04 2^-10 to 2^-37. The products are cut down, x y^2 by less than 2 units of 2^-62;
  // taking 2 units more off 3 - x y^2 keeps every y below 1/sqrt(x), whose Newton step is at
  // most 1/sqrt(x).
  std::uint64_t y = std::uint64_t{RECIPROCAL_ROOTS.entry[high >> 54]} << 48;
  for (int step = 0; step < 2; ++step) {
    const std::uint64_t ySquared = High(U128{y} * y);             // y^2 2^62
    const std::uint64_t xySquared = High(U128{high} * ySquared);  // x y^2 2^62
    y = High(U128{y} * ((std::uint64_t{3} << 62) - xySquared - 2)) << 1;
  }
  // s = x y 2^64 lies below sqrt(x) 2^64 <= sqrt(n) by d < 2^-37 2^64 + 3 = 2^27 + 3. A
  // Newton step on the root, s + (n - s^2) / (2 s), with 1 / (2 s) taken as y 2^-65 (too small
  // by a relative 2^-37 or less) lands within d^2 / (2 s) + 2^-37 d < 2^-9 above sqrt(n) and,
  // with the cut products, less than 1 + 2^-9 below: the root is s, or s + 1, or s - 1.
  // The rests in two words (GCC spills 128-bit sums to memory), the upper one signed.
  std::uint64_t s = High(U128{high} * y) << 1;
  U128 square = U128{s} * s;
  std::uint64_t restLow = low - Low(square);
  std::uint64_t restHigh = high - High(square) - (low < Low(square) ? 1 : 0);  // below 2^29
  s += High(U128{(restHigh << 32) | (restLow >> 32)} * y) >> 32;
  square = U128{s} * s;
  restLow = low - Low(square);
  restHigh = high - High(square) - (low < Low(square) ? 1 : 0);
  if (static_cast<std::int64_t>(restHigh) < 0) {
    // s^2 > n: the root is s - 1, whose rest is 2 (s - 1) + 1 more.
    --s;
    const std::uint64_t twiceLow = (s << 1) | 1;
    restLow += twiceLow;
    restHigh += (s >> 63) + (restLow < twiceLow ? 1 : 0);
  } else if (restHigh > (s >> 63) || (restHigh == (s >> 63) && restLow > (s << 1))) {
    // rest > 2 s: (s + 1)^2 <= n, and the rest 2 s + 1 less.
    restHigh -= (s >> 63) + (restLow < ((s << 1) | 1) ? 1 : 0);
    restLow -= (s << 1) | 1;
    ++s;
  }
  return {s, restHigh == 0 && restLow == 0, restHigh != 0 || restLow > s};
}

}  // namespace soft_real

// SoftRealFromBits: the extended real of the given sign and exponent word and mantissa, any
// encoding.
constexpr SoftReal SoftRealFromBits(std::uint16_t signExponent, std::uint64_t mantissa) {
  return soft_real::Pack(signExponent, mantissa);
}

// The slow paths in full: every operand, every result. `position` is handed to the fault
// handler.
namespace soft_real_general {

using soft_real::BIAS;
using soft_real::EXPONENT;
using soft_real::LEADING_BIT;
using soft_real::Pack;
using soft_real::QUIET_BIT;
using soft_real::SIGN;
using soft_real::U128;

// Fault: raises the fault and returns the masked result. In a constant expression (whose
// position is null) a fault stops the compilation: the program would have stopped there.
// RaiseRealFault is no constexpr function, so its call is what stops it ("non-constexpr
// function 'RaiseRealFault' cannot be used in a constant expression"); a throw would, too, but
// not where exceptions are off (WebAssembly).
constexpr SoftReal Fault(RealFault fault, SoftReal masked, const void* position) {
  if (!std::is_constant_evaluated() || position == nullptr) RaiseRealFault(fault, position);
  return masked;
}

constexpr SoftReal Invalid(const void* position) {
  return Fault(RealFault::INVALID_OPERATION, soft_real::DEFAULT_NAN, position);
}

// QuietNaN: the result of an operation on one NaN: the NaN quieted; a signaling one raises the
// invalid operation.
constexpr SoftReal QuietNaN(SoftReal x, const void* position) {
  const SoftReal quiet = Pack(x.signExponent, x.mantissa | QUIET_BIT);
  return soft_real::IsSignaling(x) ? Fault(RealFault::INVALID_OPERATION, quiet, position) : quiet;
}

// PropagateNaN: the result of an operation on a and b, one of them at least a NaN (neither an
// unsupported encoding). The x87's rule, found by experiment: of two NaNs a quiet one wins over
// a signaling one, and else the larger mantissa; equal mantissas give the NaN negative only if
// both are. The result is quiet; a signaling operand raises the invalid operation.
constexpr SoftReal PropagateNaN(SoftReal a, SoftReal b, const void* position) {
  using soft_real::IsNaNEncoding;
  using soft_real::IsSignaling;
  SoftReal winner = IsNaNEncoding(a) ? a : b;
  if (IsNaNEncoding(a) && IsNaNEncoding(b)) {
    if (IsSignaling(a) != IsSignaling(b))
      winner = IsSignaling(a) ? b : a;
    else if (a.mantissa != b.mantissa)
      winner = a.mantissa > b.mantissa ? a : b;
    else
      winner = Pack(a.signExponent & b.signExponent, a.mantissa);
  }
  const SoftReal quiet = Pack(winner.signExponent, winner.mantissa | QUIET_BIT);
  if (IsSignaling(a) || IsSignaling(b)) return Fault(RealFault::INVALID_OPERATION, quiet, position);
  return quiet;
}

// A finite nonzero value as mantissa 2^(exponent - BIAS - 63) with the mantissa's leading bit
// set; the exponent is below 1 for subnormals. Exponent 0 has the scale of exponent 1, so a
// pseudo-denormal (exponent 0, leading bit set) is the value the x87 gives it.
struct Unpacked {
  std::uint64_t mantissa;
  int exponent;
};

constexpr Unpacked Normalize(SoftReal x) {
  const int exponent = static_cast<int>(soft_real::ExponentOf(x));
  if (exponent != 0) return {x.mantissa, exponent};
  const int shift = std::countl_zero(x.mantissa);
  return {x.mantissa << shift, 1 - shift};
}

// RoundPack: the extended real of the given sign nearest to (high + low 2^-64) 2^(exponent -
// BIAS - 63), ties to even, for high with its top bit set and the bits below its last place in
// low, bit 0 standing for any nonzero bits below it: the one function that rounds and packs
// every result. Normal results through RoundPackNormal, which the fast paths call inlined.
// Below the normal range the value is rounded once, to the subnormal grid (the x87 with
// underflow masked); one that rounds up to 2^-16382 is the smallest normal. Above, the overflow
// fault and a signed infinity.
constexpr SoftReal RoundPack(unsigned sign, int exponent, std::uint64_t high, std::uint64_t low,
                             const void* position) {
  if (exponent >= 1 && exponent <= static_cast<int>(EXPONENT) - 2)
    return soft_real::RoundPackNormal(sign, static_cast<unsigned>(exponent), high, low);
  if (exponent >= 1) {
    const std::uint64_t mantissa = RoundToNearestEven(high, low);
    if (exponent == static_cast<int>(EXPONENT) - 1 && mantissa != 0)
      return Pack(sign | static_cast<unsigned>(exponent), mantissa);
    return Fault(RealFault::RESULT_OVERFLOW, soft_real::Infinity(sign), position);
  }
  // To the subnormal grid, the bits shifted out kept in bit 0; the mantissa then lies below 2^63,
  // and reaches it only by rounding up to the smallest normal, of exponent 1.
  const int shift = 1 - exponent;
  const U128 significand = (U128{high} << 64) | low;
  const U128 shifted =
      shift < 128 ? (significand >> shift) | U128{(significand & ((U128{1} << shift) - 1)) != 0}
                  : U128{significand != 0};
  const std::uint64_t mantissa =
      RoundToNearestEven(soft_real::High(shifted), soft_real::Low(shifted));
  return Pack(sign | static_cast<unsigned>(mantissa >> 63), mantissa);
}

// Exact: x itself as the x87 writes it, a pseudo-denormal as the normal of its value.
constexpr SoftReal Exact(SoftReal x) {
  if (soft_real::IsZero(x) || soft_real::ExponentOf(x) != 0) return x;
  const Unpacked u = Normalize(x);
  return RoundPack(soft_real::SignOf(x), u.exponent, u.mantissa, 0, nullptr);
}

constexpr SoftReal Add(SoftReal a, SoftReal b, const void* position) {
  using namespace soft_real;
  if (IsUnsupported(a) || IsUnsupported(b)) return Invalid(position);
  if (IsNaNEncoding(a) || IsNaNEncoding(b)) return PropagateNaN(a, b, position);
  if (IsInfinity(a) || IsInfinity(b)) {
    if (IsInfinity(a) && IsInfinity(b) && SignOf(a) != SignOf(b)) return Invalid(position);
    return IsInfinity(a) ? a : b;
  }
  if (IsZero(a) && IsZero(b)) return Pack(SignOf(a) & SignOf(b), 0);
  if (IsZero(b)) return Exact(a);
  if (IsZero(a)) return Exact(b);
  Unpacked x = Normalize(a);
  Unpacked y = Normalize(b);
  unsigned sign = SignOf(a);
  if (x.exponent < y.exponent || (x.exponent == y.exponent && x.mantissa < y.mantissa)) {
    const Unpacked t = x;
    x = y;
    y = t;
    sign = SignOf(b);
  }
  // Two bits of headroom above the larger mantissa, so that the sum cannot carry out; the
  // smaller one shifted right with its lost bits kept in bit 0, far below the rounding place.
  const U128 larger = U128{x.mantissa} << 62;
  U128 smaller = U128{y.mantissa} << 62;
  const int shift = x.exponent - y.exponent;
  smaller =
      shift < 128 ? (smaller >> shift) | U128{(smaller & ((U128{1} << shift) - 1)) != 0} : U128{1};
  const U128 sum = SignOf(a) == SignOf(b) ? larger + smaller : larger - smaller;
  if (sum == 0) return Pack(0, 0);  // x + (-x) is +0 when rounding to nearest
  const int leadingZeros =
      High(sum) != 0 ? std::countl_zero(High(sum)) : 64 + std::countl_zero(Low(sum));
  const U128 normalized = sum << leadingZeros;
  return RoundPack(sign, x.exponent + 2 - leadingZeros, High(normalized), Low(normalized),
                   position);
}

// Subtract: a - b, which the x87 computes as a + (-b) but for a NaN b, which keeps its sign.
constexpr SoftReal Subtract(SoftReal a, SoftReal b, const void* position) {
  using namespace soft_real;
  if (IsUnsupported(a) || IsUnsupported(b)) return Invalid(position);
  if (IsNaNEncoding(a) || IsNaNEncoding(b)) return PropagateNaN(a, b, position);
  return Add(a, Pack(b.signExponent ^ SIGN, b.mantissa), position);
}

constexpr SoftReal Multiply(SoftReal a, SoftReal b, const void* position) {
  using namespace soft_real;
  if (IsUnsupported(a) || IsUnsupported(b)) return Invalid(position);
  if (IsNaNEncoding(a) || IsNaNEncoding(b)) return PropagateNaN(a, b, position);
  const unsigned sign = SignOf(a) ^ SignOf(b);
  if (IsInfinity(a) || IsInfinity(b)) {
    if (IsZero(a) || IsZero(b)) return Invalid(position);
    return Infinity(sign);
  }
  if (IsZero(a) || IsZero(b)) return Pack(sign, 0);
  const Unpacked x = Normalize(a);
  const Unpacked y = Normalize(b);
  U128 product = U128{x.mantissa} * y.mantissa;
  int exponent = x.exponent + y.exponent - BIAS + 1;
  if (High(product) < LEADING_BIT) {
    product <<= 1;
    --exponent;
  }
  return RoundPack(sign, exponent, High(product), Low(product), position);
}

constexpr SoftReal Divide(SoftReal a, SoftReal b, const void* position) {
  using namespace soft_real;
  if (IsUnsupported(a) || IsUnsupported(b)) return Invalid(position);
  if (IsNaNEncoding(a) || IsNaNEncoding(b)) return PropagateNaN(a, b, position);
  const unsigned sign = SignOf(a) ^ SignOf(b);
  if (IsInfinity(a)) return IsInfinity(b) ? Invalid(position) : Infinity(sign);
  if (IsInfinity(b)) return Pack(sign, 0);
  if (IsZero(b)) {
    if (IsZero(a)) return Invalid(position);
    return Fault(RealFault::DIVISION_BY_ZERO, Infinity(sign), position);
  }
  if (IsZero(a)) return Pack(sign, 0);
  const Unpacked x = Normalize(a);
  const Unpacked y = Normalize(b);
  int exponent = x.exponent - y.exponent + BIAS;
  // The quotient of 64 bits, its leading bit set.
  U128 dividend = U128{x.mantissa} << 63;
  if (x.mantissa < y.mantissa) {
    dividend <<= 1;
    --exponent;
  }
  const QuotientRemainder q = DivideStep(High(dividend), Low(dividend), y.mantissa);
  return RoundPack(sign, exponent, q.quotient, QuotientRestBelow(q, y.mantissa), position);
}

constexpr SoftReal SquareRoot(SoftReal x, const void* position) {
  using namespace soft_real;
  if (IsUnsupported(x)) return Invalid(position);
  if (IsNaNEncoding(x)) return QuietNaN(x, position);
  if (IsZero(x)) return x;  // sqrt(-0) = -0
  if (SignOf(x) != 0) return Invalid(position);
  if (IsInfinity(x)) return x;
  const Unpacked u = Normalize(x);
  // x = mantissa 2^e, e = exponent - BIAS - 63; the root of mantissa 2^s with e - s even.
  const int e = u.exponent - BIAS - 63;
  const int s = (e & 1) != 0 ? 63 : 64;
  const Root root =
      SquareRootOf(s == 64 ? u.mantissa : u.mantissa >> 1, s == 64 ? 0 : u.mantissa << 63);
  // The root of every finite positive value is normal (from 2^-8223 to below 2^8192), and never
  // exactly halfway (see SquareRootOf). The analyzer takes the entries of RECIPROCAL_ROOTS,
  // which a constexpr function makes, for undefined, and so the root.
  // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult)
  return soft_real::RoundPackNormal(0, static_cast<unsigned>(BIAS + 63 + (e - s) / 2), root.root,
                                    RestBelow(root.above, !root.exact));
}

// ToDouble: the x87's store to a double: rounded to nearest even to 53 bits, to the subnormal
// grid of the double below its normal range, overflow to a signed infinity; a NaN keeps its
// sign and the top of its payload and becomes quiet.
constexpr double ToDouble(SoftReal x, const void* position) {
  using namespace soft_real;
  const std::uint64_t sign = std::uint64_t{SignOf(x)} << 48;
  constexpr std::uint64_t INFINITE = 0x7FF0000000000000;
  if (IsUnsupported(x)) {
    Invalid(position);
    return std::bit_cast<double>(std::uint64_t{0xFFF8000000000000});
  }
  if (IsNaNEncoding(x)) {
    if (IsSignaling(x)) Invalid(position);
    return std::bit_cast<double>(sign | INFINITE | ((x.mantissa | QUIET_BIT) >> 11));
  }
  if (IsInfinity(x)) return std::bit_cast<double>(sign | INFINITE);
  if (IsZero(x)) return std::bit_cast<double>(sign);
  const Unpacked u = Normalize(x);
  const int exponent = u.exponent - BIAS + 1023;  // the double's biased exponent
  if (exponent >= 0x7FF) {
    Fault(RealFault::RESULT_OVERFLOW, SoftReal{}, position);
    return std::bit_cast<double>(sign | INFINITE);
  }
  // The double's units: 2^-52 of its leading bit, or 2^-1074 below the normal range.
  const int shift = exponent >= 1 ? 11 : 11 + 1 - exponent;
  const std::uint64_t units =
      shift < 64    ? RoundToNearestEven(u.mantissa >> shift, u.mantissa << (64 - shift))
      : shift == 64 ? RoundToNearestEven(0, u.mantissa)
                    : 0;
  // The units and the exponent field add up: a carry to 2^53 (or to 2^52 below the normal
  // range) moves into the exponent.
  const std::uint64_t bits = exponent >= 1 ? (std::uint64_t(exponent - 1) << 52) + units : units;
  if (bits >= INFINITE) {
    Fault(RealFault::RESULT_OVERFLOW, SoftReal{}, position);
    return std::bit_cast<double>(sign | INFINITE);
  }
  return std::bit_cast<double>(sign | bits);
}

constexpr SoftReal FromDouble(double value, const void* position) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const unsigned sign = static_cast<unsigned>(bits >> 48) & SIGN;
  const auto exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFF;
  if (exponent == 0x7FF) {
    const SoftReal x = Pack(sign | EXPONENT, LEADING_BIT | (fraction << 11));
    return fraction == 0 ? x : QuietNaN(x, position);
  }
  if (exponent == 0) {
    if (fraction == 0) return Pack(sign, 0);
    const int shift = std::countl_zero(fraction);
    return Pack(sign | static_cast<unsigned>(BIAS - 1022 - (shift - 11)), fraction << shift);
  }
  return Pack(sign | static_cast<unsigned>(exponent - 1023 + BIAS), LEADING_BIT | (fraction << 11));
}

// ToLongLong: truncation toward zero, as the x87's integer store with the rounding set to
// truncate; a NaN, an infinity or a value out of range raises the invalid operation and gives
// the integer indefinite, -2^63.
constexpr long long ToLongLong(SoftReal x, const void* position) {
  using namespace soft_real;
  constexpr long long INDEFINITE = -0x7FFFFFFFFFFFFFFF - 1;
  if (IsUnsupported(x) || ExponentOf(x) == EXPONENT) {
    Invalid(position);
    return INDEFINITE;
  }
  if (IsZero(x)) return 0;
  const Unpacked u = Normalize(x);
  const int e = u.exponent - BIAS;  // 2^e <= |x| < 2^(e+1)
  if (e < 0) return 0;
  if (e >= 63) {
    if (e == 63 && SignOf(x) != 0 && u.mantissa == LEADING_BIT) return INDEFINITE;
    Invalid(position);
    return INDEFINITE;
  }
  const std::uint64_t magnitude = u.mantissa >> (63 - e);
  return SignOf(x) != 0 ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
}

// Round: glibc's roundl (half away from zero), which works on the bits of its argument: an
// unnormal keeps its exponent and may gain its leading bit, and only an infinity or a NaN
// reaches the x87 (as x + x).
constexpr SoftReal Round(SoftReal x, const void* position) {
  using namespace soft_real;
  const int e = static_cast<int>(ExponentOf(x)) - BIAS;
  if (e < 0) {  // |x| < 1 by its exponent, whatever its mantissa
    return e == -1 ? Pack(SignOf(x) | static_cast<unsigned>(BIAS), LEADING_BIT)
                   : Pack(SignOf(x), 0);
  }
  if (e > 62) return ExponentOf(x) == EXPONENT ? Add(x, x, position) : x;
  const std::uint64_t fraction = (std::uint64_t{1} << (63 - e)) - 1;
  if ((x.mantissa & fraction) == 0) return x;
  std::uint64_t mantissa = x.mantissa + (std::uint64_t{1} << (62 - e));
  const bool carry = mantissa < x.mantissa;
  mantissa &= ~fraction;
  // roundl works on two 32-bit words: with the integer part in the upper word alone (e <= 30)
  // it sets the leading bit always, else only on a carry out of the mantissa.
  if (e <= 30 || carry) mantissa |= LEADING_BIT;
  return Pack(x.signExponent + (carry ? 1U : 0U), mantissa);
}

// Floor: glibc's floorl, the x87's frndint rounding down.
constexpr SoftReal Floor(SoftReal x, const void* position) {
  using namespace soft_real;
  if (IsUnsupported(x)) return Invalid(position);
  if (IsNaNEncoding(x)) return QuietNaN(x, position);
  if (IsInfinity(x) || IsZero(x)) return x;
  const Unpacked u = Normalize(x);
  const int e = u.exponent - BIAS;
  if (e >= 63) return x;
  if (e < 0)
    return SignOf(x) != 0 ? Pack(SIGN | static_cast<unsigned>(BIAS), LEADING_BIT) : Pack(0, 0);
  const std::uint64_t fraction = (std::uint64_t{1} << (63 - e)) - 1;
  std::uint64_t mantissa = u.mantissa & ~fraction;
  int exponent = u.exponent;
  if (SignOf(x) != 0 && (u.mantissa & fraction) != 0) {
    mantissa += fraction + 1;
    if (mantissa == 0) {
      mantissa = LEADING_BIT;
      ++exponent;
    }
  }
  return Pack(SignOf(x) | static_cast<unsigned>(exponent), mantissa);
}

// Ldexp: glibc's ldexpl: x + x for an infinity, a NaN or a zero (and for an unsupported
// encoding, which its comparison with the largest finite value already finds invalid), else
// the x87's fscale: x 2^n rounded once.
constexpr SoftReal Ldexp(SoftReal x, int n, const void* position) {
  using namespace soft_real;
  if (IsUnsupported(x)) return Invalid(position);
  if (ExponentOf(x) == EXPONENT || IsZero(x)) return Add(x, x, position);
  const Unpacked u = Normalize(x);
  // Beyond 2^17 the result is an infinity or a zero however far it goes.
  const int scale = n > 0x20000 ? 0x20000 : n < -0x20000 ? -0x20000 : n;
  return RoundPack(SignOf(x), u.exponent + scale, u.mantissa, 0, position);
}

// Compare: the ordering of a and b, unordered when either is a NaN or an unsupported
// encoding. `signaling`: the ordered comparisons (fcomi) raise the invalid operation on every
// NaN, the equalities (fucomi) only on a signaling one; both on an unsupported encoding.
enum class Ordering { LESS, EQUAL, GREATER, UNORDERED };

constexpr Ordering Compare(SoftReal a, SoftReal b, bool signaling, const void* position) {
  using namespace soft_real;
  if (IsUnsupported(a) || IsUnsupported(b) || IsNaNEncoding(a) || IsNaNEncoding(b)) {
    if (signaling || IsUnsupported(a) || IsUnsupported(b) || IsSignaling(a) || IsSignaling(b))
      Invalid(position);
    return Ordering::UNORDERED;
  }
  if (IsZero(a) && IsZero(b)) return Ordering::EQUAL;
  // Sign and magnitude; exponent 0 has the scale of exponent 1 (subnormals, pseudo-denormals).
  const auto magnitude = [](SoftReal x) {
    const unsigned exponent = ExponentOf(x) == 0 && x.mantissa != 0 ? 1 : ExponentOf(x);
    return (U128{exponent} << 64) | x.mantissa;
  };
  const U128 ma = magnitude(a);
  const U128 mb = magnitude(b);
  const bool negativeA = SignOf(a) != 0 && ma != 0;
  const bool negativeB = SignOf(b) != 0 && mb != 0;
  if (negativeA != negativeB) return negativeA ? Ordering::LESS : Ordering::GREATER;
  if (ma == mb) return Ordering::EQUAL;
  return (ma < mb) != negativeA ? Ordering::LESS : Ordering::GREATER;
}

}  // namespace soft_real_general

// The slow paths at run time (soft_real.cpp): the functions above with the position of the
// call. Each writes its result through a reference, so that the call is never a tail call.
namespace soft_real {
SOFT_REAL_OUT_OF_LINE void AddOutOfLine(SoftReal& result, SoftReal a, SoftReal b);
SOFT_REAL_OUT_OF_LINE void SubtractOutOfLine(SoftReal& result, SoftReal a, SoftReal b);
SOFT_REAL_OUT_OF_LINE void MultiplyOutOfLine(SoftReal& result, SoftReal a, SoftReal b);
SOFT_REAL_OUT_OF_LINE void DivideOutOfLine(SoftReal& result, SoftReal a, SoftReal b);
SOFT_REAL_OUT_OF_LINE void SquareRootOutOfLine(SoftReal& result, SoftReal x);
SOFT_REAL_OUT_OF_LINE void FromDoubleOutOfLine(SoftReal& result, double value);
SOFT_REAL_OUT_OF_LINE void ToDoubleOutOfLine(double& result, SoftReal x);
SOFT_REAL_OUT_OF_LINE void ToLongLongOutOfLine(long long& result, SoftReal x);
SOFT_REAL_OUT_OF_LINE void RoundOutOfLine(SoftReal& result, SoftReal x);
SOFT_REAL_OUT_OF_LINE void FloorOutOfLine(SoftReal& result, SoftReal x);
SOFT_REAL_OUT_OF_LINE void LdexpOutOfLine(SoftReal& result, SoftReal x, int n);
SOFT_REAL_OUT_OF_LINE void CompareOutOfLine(soft_real_general::Ordering& result, SoftReal a,
                                            SoftReal b, bool signaling);

// The window of the arithmetic's fast paths: exponents from WINDOW_LOW to WINDOW_LOW + WINDOW -
// 1, magnitudes from 2^-4095 to below 2^4097, a range no formula of the program leaves. Inside
// it every sum, product and quotient of two normal operands is normal, and the exponents' words
// add and subtract with their signs: bit 15 of the sum or difference of two words (mod 2^16) is
// the exclusive or of their signs, the bits below it the sum or difference of the exponents.
inline constexpr unsigned WINDOW_LOW = 0x3000;
inline constexpr unsigned WINDOW = 0x2000;

// BothInWindow: a and b normal, of either sign, with exponents in the window: one test of the
// words for both, as WINDOW is a power of two. An exponent below WINDOW_LOW takes the word
// below 0 (bits above 15 set) or, with the sign, to 0x5000 to 0x7FFF (bit 14 set); one from
// WINDOW_LOW + WINDOW up sets bit 13 or 14.
SOFT_REAL_INLINE constexpr bool BothInWindow(SoftReal a, SoftReal b) {
  const unsigned offsets =
      (unsigned{a.signExponent} - WINDOW_LOW) | (unsigned{b.signExponent} - WINDOW_LOW);
  return (offsets & ~(unsigned{SIGN} | (WINDOW - 1))) == 0 &&
         static_cast<std::int64_t>(a.mantissa & b.mantissa) < 0;
}

// BothNormal: a and b normal, given their exponents.
SOFT_REAL_INLINE constexpr bool BothNormal(SoftReal a, SoftReal b, unsigned ea, unsigned eb) {
  return ea - 1 < EXPONENT - 1 && eb - 1 < EXPONENT - 1 &&
         static_cast<std::int64_t>(a.mantissa & b.mantissa) < 0;
}

// IsOrdinary: x normal or zero, given its exponent: the operands of the second fast paths, as
// zeros are common operands whose results are as short to give.
SOFT_REAL_INLINE constexpr bool IsOrdinary(SoftReal x, unsigned e) {
  return e - 1 < EXPONENT - 1 ? HasLeadingBit(x) : e == 0 && x.mantissa == 0;
}

}  // namespace soft_real

template <std::integral Integer>
requires(!std::same_as<Integer, bool>) constexpr SoftReal::SoftReal(Integer value) {
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  unsigned sign = 0;
  if constexpr (std::is_signed_v<Integer>) {
    if (value < 0) {
      magnitude = 0 - magnitude;
      sign = soft_real::SIGN;
    }
  }
  if (magnitude == 0) {
    mantissa = 0;
    signExponent = 0;
  } else {
    const int shift = std::countl_zero(magnitude);
    mantissa = magnitude << shift;
    signExponent =
        static_cast<std::uint16_t>(sign | static_cast<unsigned>(soft_real::BIAS + 63 - shift));
  }
}

SOFT_REAL_INLINE constexpr SoftReal::SoftReal(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto exponent = static_cast<unsigned>(bits >> 52) & 0x7FF;
  if (exponent - 1 < 0x7FE) {  // normal
    mantissa = soft_real::LEADING_BIT | (bits << 11);
    signExponent =
        static_cast<std::uint16_t>((static_cast<unsigned>(bits >> 48) & soft_real::SIGN) |
                                   (exponent - 1023 + soft_real::BIAS));
  } else if (std::is_constant_evaluated()) {
    *this = soft_real_general::FromDouble(value, nullptr);
  } else {
    soft_real::FromDoubleOutOfLine(*this, value);
  }
}

// The arithmetic. The fast paths take normal operands with a normal result; the rest, and a
// rounding that carries out of the mantissa, go to the slow path.

SOFT_REAL_INLINE constexpr SoftReal operator*(SoftReal a, SoftReal b) {
  using namespace soft_real;
  if (BothInWindow(a, b)) [[likely]] {
    // The word of a product below 2^127, one less than above: its exponent from 0x2001 to
    // 0x5FFF, normal, and its sign in bit 15. A product of 2^127 or more never rounds up to
    // 2^64 (it is at most (2^64 - 1)^2, its top at most 2^64 - 2).
    const unsigned signExponent = unsigned{a.signExponent} + b.signExponent - BIAS;
    const U128 product = U128{a.mantissa} * b.mantissa;  // in [2^126, 2^128)
    if (High(product) >= LEADING_BIT)
      return RoundPackNormal(0, signExponent + 1, High(product), Low(product));
    const U128 doubled = product + product;
    return RoundPackNormal(0, signExponent, High(doubled), Low(doubled));
  }
  if (std::is_constant_evaluated()) return soft_real_general::Multiply(a, b, nullptr);
  SoftReal result;
  MultiplyOutOfLine(result, a, b);
  return result;
}

namespace soft_real {

// AddOrdered: x + y in `sum` for x and y in the window (BothInWindow), y's exponent ey at most
// x's, ex, and less by less than 64; false for a larger shift. Every such sum is normal: at
// most 2^(ex - BIAS + 2), where a carry out of the top and one of the rounding meet, and at
// least 2^(ex - BIAS - 64), the least difference of x and y, so that nothing after the check
// goes to the slow path (the exponent before rounding from ex - 64 to ex + 1, far inside the
// range that RoundPackNormal takes). The result's word is x's, moved by those places, its sign
// flipped where y is the larger.
SOFT_REAL_INLINE constexpr bool AddOrdered(SoftReal x, SoftReal y, unsigned ex, unsigned ey,
                                           SoftReal& sum) {
  const unsigned shift = ex - ey;
  if (shift >= 64) [[unlikely]]
    return false;
  // y at x's places in `high`, its bits below them in `low` (none for shift 0): exact.
  std::uint64_t high = y.mantissa >> shift;
  std::uint64_t low = (y.mantissa << 1) << (63 - shift);
  unsigned signExponent = x.signExponent;
  if (((x.signExponent ^ y.signExponent) & SIGN) == 0) {
    if (__builtin_add_overflow(x.mantissa, high, &high)) {
      // 2^64 or more: one place up, the bit shifted out above the rest, which keeps bit 0.
      low = (high << 63) | (low != 0 ? 1 : 0);
      high = LEADING_BIT | (high >> 1);
      ++signExponent;
    }
  } else {
    // x - y, below x by at most a half (by any amount for equal exponents, and then exact:
    // low is 0).
    const std::uint64_t borrow = low != 0 ? 1 : 0;
    low = 0 - low;
    if (__builtin_sub_overflow(x.mantissa, high + borrow, &high)) {
      high = 0 - high;  // |y| > |x|, for equal exponents only: y's sign
      signExponent ^= SIGN;
    }
    if (static_cast<std::int64_t>(high) >= 0) [[unlikely]] {
      // Cancellation: by one place for shifts from 2 up, so that the rounding place moves to
      // the top bit of low; by more only for shifts 0 and 1, where the difference is exact.
      if (high == 0) {
        // x - x is +0 when rounding to nearest; else the shift was 1 and the difference half
        // a unit of x's last place: low is 2^63.
        sum = low == 0 ? Pack(0, 0) : Pack(signExponent - 64, LEADING_BIT);
        return true;
      }
      const int leadingZeros = std::countl_zero(high);
      high = (high << leadingZeros) | (low >> (64 - leadingZeros));
      low <<= leadingZeros;
      signExponent -= static_cast<unsigned>(leadingZeros);
    }
  }
  sum = RoundPackNormal(0, signExponent, high, low);
  return true;
}

// AddFast: a + b in `sum`, the operand of the larger exponent first; false for the slow path.
SOFT_REAL_INLINE constexpr bool AddFast(SoftReal a, SoftReal b, SoftReal& sum) {
  if (!BothInWindow(a, b)) [[unlikely]]
    return false;
  const unsigned ea = ExponentOf(a);
  const unsigned eb = ExponentOf(b);
  return ea >= eb ? AddOrdered(a, b, ea, eb, sum) : AddOrdered(b, a, eb, ea, sum);
}

}  // namespace soft_real

SOFT_REAL_INLINE constexpr SoftReal operator+(SoftReal a, SoftReal b) {
  SoftReal sum;
  if (soft_real::AddFast(a, b, sum)) [[likely]]
    return sum;
  if (std::is_constant_evaluated()) return soft_real_general::Add(a, b, nullptr);
  SoftReal result;
  soft_real::AddOutOfLine(result, a, b);
  return result;
}

SOFT_REAL_INLINE constexpr SoftReal operator-(SoftReal x) {
  return soft_real::Pack(x.signExponent ^ soft_real::SIGN, x.mantissa);
}

// a - b is a + (-b), except that a NaN b keeps its own sign.
SOFT_REAL_INLINE constexpr SoftReal operator-(SoftReal a, SoftReal b) {
  SoftReal difference;
  if (soft_real::AddFast(a, -b, difference)) [[likely]]
    return difference;
  if (std::is_constant_evaluated()) return soft_real_general::Subtract(a, b, nullptr);
  SoftReal result;
  soft_real::SubtractOutOfLine(result, a, b);
  return result;
}

SOFT_REAL_INLINE constexpr SoftReal operator/(SoftReal a, SoftReal b) {
  using namespace soft_real;
  if (BothInWindow(a, b)) [[likely]] {
    // The quotient of 64 bits, its leading bit set: of a's mantissa times 2^63, or times 2^64
    // when it is the smaller, and the word final before it: its exponent from 0x2000 to
    // 0x5FFE, normal, and its sign in bit 15.
    const bool smaller = a.mantissa < b.mantissa;
    const unsigned signExponent =
        unsigned{a.signExponent} - b.signExponent + BIAS - (smaller ? 1 : 0);
    const QuotientRemainder q = smaller ? DivideStep(a.mantissa, 0, b.mantissa)
                                        : DivideStep(a.mantissa >> 1, a.mantissa << 63, b.mantissa);
    const bool aboveHalf = q.remainder > (b.mantissa >> 1);  // see QuotientRestBelow
    return RoundPackNormal(0, signExponent, q.quotient, RestBelow(aboveHalf, aboveHalf));
  }
  if (std::is_constant_evaluated()) return soft_real_general::Divide(a, b, nullptr);
  SoftReal result;
  DivideOutOfLine(result, a, b);
  return result;
}

SOFT_REAL_INLINE constexpr SoftReal& operator+=(SoftReal& a, SoftReal b) { return a = a + b; }
SOFT_REAL_INLINE constexpr SoftReal& operator-=(SoftReal& a, SoftReal b) { return a = a - b; }
SOFT_REAL_INLINE constexpr SoftReal& operator*=(SoftReal& a, SoftReal b) { return a = a * b; }
SOFT_REAL_INLINE constexpr SoftReal& operator/=(SoftReal& a, SoftReal b) { return a = a / b; }

// Comparisons as GCC compiles them for long double: == and != with fucomip (invalid only on a
// signaling NaN), <, <=, > and >= with fcomip (invalid on every NaN); a NaN compares unequal
// and unordered. The fast path takes ordinary operands (normal or zero), never unordered.
namespace soft_real {

// BothOrdinary: a and b normal or zero, given their exponents; both normal tried first.
SOFT_REAL_INLINE constexpr bool BothOrdinary(SoftReal a, SoftReal b, unsigned ea, unsigned eb) {
  return BothNormal(a, b, ea, eb) || (IsOrdinary(a, ea) && IsOrdinary(b, eb));
}

// OrdinaryLess: a < b for ordinary a and b: by the signs, unless both are zeros; for equal
// signs by the magnitudes, the exponents and then the mantissas (the borrow of their
// difference), reversed for negative ones.
SOFT_REAL_INLINE constexpr bool OrdinaryLess(SoftReal a, SoftReal b, unsigned ea, unsigned eb) {
  const bool negative = SignOf(a) != 0;
  if (SignOf(a) != SignOf(b)) return negative && (a.mantissa | b.mantissa) != 0;
  return negative ? eb < ea + (b.mantissa < a.mantissa ? 1 : 0)
                  : ea < eb + (a.mantissa < b.mantissa ? 1 : 0);
}

SOFT_REAL_INLINE constexpr soft_real_general::Ordering CompareSlow(SoftReal a, SoftReal b,
                                                                   bool signaling) {
  if (std::is_constant_evaluated()) return soft_real_general::Compare(a, b, signaling, nullptr);
  soft_real_general::Ordering result;
  CompareOutOfLine(result, a, b, signaling);
  return result;
}

SOFT_REAL_INLINE constexpr bool Less(SoftReal a, SoftReal b) {
  const unsigned ea = ExponentOf(a);
  const unsigned eb = ExponentOf(b);
  if (BothOrdinary(a, b, ea, eb)) [[likely]]
    return OrdinaryLess(a, b, ea, eb);
  return CompareSlow(a, b, true) == soft_real_general::Ordering::LESS;
}

SOFT_REAL_INLINE constexpr bool LessOrEqual(SoftReal a, SoftReal b) {
  const unsigned ea = ExponentOf(a);
  const unsigned eb = ExponentOf(b);
  if (BothOrdinary(a, b, ea, eb)) [[likely]]
    return !OrdinaryLess(b, a, eb, ea);
  const soft_real_general::Ordering order = CompareSlow(a, b, true);
  return order == soft_real_general::Ordering::LESS || order == soft_real_general::Ordering::EQUAL;
}

}  // namespace soft_real

SOFT_REAL_INLINE constexpr bool operator==(SoftReal a, SoftReal b) {
  using namespace soft_real;
  // Ordinary operands: the same bits, or two zeros of any signs.
  if (BothOrdinary(a, b, ExponentOf(a), ExponentOf(b))) [[likely]]
    return a.mantissa == b.mantissa && (a.signExponent == b.signExponent || a.mantissa == 0);
  return CompareSlow(a, b, false) == soft_real_general::Ordering::EQUAL;
}

SOFT_REAL_INLINE constexpr bool operator!=(SoftReal a, SoftReal b) { return !(a == b); }
SOFT_REAL_INLINE constexpr bool operator<(SoftReal a, SoftReal b) { return soft_real::Less(a, b); }
SOFT_REAL_INLINE constexpr bool operator>(SoftReal a, SoftReal b) { return soft_real::Less(b, a); }
SOFT_REAL_INLINE constexpr bool operator<=(SoftReal a, SoftReal b) {
  return soft_real::LessOrEqual(a, b);
}
SOFT_REAL_INLINE constexpr bool operator>=(SoftReal a, SoftReal b) {
  return soft_real::LessOrEqual(b, a);
}

// The functions.

// Abs: the x87's fabs: clears the sign, of a NaN too, and raises nothing.
SOFT_REAL_INLINE constexpr SoftReal Abs(SoftReal x) {
  return soft_real::Pack(x.signExponent & soft_real::EXPONENT, x.mantissa);
}

// Sqrt: the x87's fsqrt: correctly rounded; sqrt(-0) = -0; a negative operand is invalid.
SOFT_REAL_INLINE constexpr SoftReal Sqrt(SoftReal x) {
  using namespace soft_real;
  // A positive normal x (its sign bit clear, its exponent neither 0 nor all ones) is m 2^(e -
  // 63) with e = exponent - BIAS, whose root is that of n = m 2^63 for an even e (m 2^64 for
  // an odd one) times 2^(e / 2 - 63) (2^((e - 1) / 2 - 63)): a normal number of exponent
  // (exponent + BIAS) / 2, rounded down. The root of the integer n is never halfway between
  // two integers, and never rounds up to 2^64: n < 2^128 - 2^64 < (2^64 - 1/2)^2.
  if (x.signExponent - 1U < EXPONENT - 1 && HasLeadingBit(x)) [[likely]] {
    const bool oddE = (x.signExponent & 1) == 0;  // BIAS is odd
    const Root root =
        SquareRootOf(oddE ? x.mantissa : x.mantissa >> 1, oddE ? 0 : x.mantissa << 63);
    return RoundPackNormal(0, (x.signExponent + static_cast<unsigned>(BIAS)) >> 1, root.root,
                           RestBelow(root.above, root.above));
  }
  if (std::is_constant_evaluated()) return soft_real_general::SquareRoot(x, nullptr);
  SoftReal result;
  soft_real::SquareRootOutOfLine(result, x);
  return result;
}

// ToDouble: the value rounded to a double, as the x87's store (overflow is a fault).
SOFT_REAL_INLINE constexpr double ToDouble(SoftReal x) {
  using namespace soft_real;
  const unsigned e = ExponentOf(x);
  // Normal x of a normal double's range: the units of the double's mantissa and its exponent
  // field add up, so the rounding carries into the exponent by itself.
  if (e - (BIAS - 1022) < 2046 && HasLeadingBit(x)) {
    const std::uint64_t bits = (std::uint64_t{e - (BIAS - 1023) - 1} << 52) + (x.mantissa >> 11);
    const std::uint64_t rounded = RoundToNearestEven(bits, x.mantissa << 53);
    if (rounded < 0x7FF0000000000000)
      return std::bit_cast<double>((std::uint64_t{SignOf(x)} << 48) | rounded);
  }
  if (std::is_constant_evaluated()) return soft_real_general::ToDouble(x, nullptr);
  double result;
  ToDoubleOutOfLine(result, x);
  return result;
}

// ToLongLong: what static_cast<long long> gives on the x87: truncation; out of range, an
// infinity or a NaN is invalid and gives -2^63.
SOFT_REAL_INLINE constexpr long long ToLongLong(SoftReal x) {
  using namespace soft_real;
  const unsigned e = ExponentOf(x) - BIAS;  // 2^e <= |x| < 2^(e+1) for a normal x
  if (e < 63 && HasLeadingBit(x)) {
    const std::uint64_t magnitude = x.mantissa >> (63 - e);
    return SignOf(x) != 0 ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  }
  if (std::is_constant_evaluated()) return soft_real_general::ToLongLong(x, nullptr);
  long long result;
  ToLongLongOutOfLine(result, x);
  return result;
}

// Round: as glibc's roundl, half away from zero.
SOFT_REAL_INLINE constexpr SoftReal Round(SoftReal x) {
  if (std::is_constant_evaluated()) return soft_real_general::Round(x, nullptr);
  SoftReal result;
  soft_real::RoundOutOfLine(result, x);
  return result;
}

// Floor: as glibc's floorl.
SOFT_REAL_INLINE constexpr SoftReal Floor(SoftReal x) {
  if (std::is_constant_evaluated()) return soft_real_general::Floor(x, nullptr);
  SoftReal result;
  soft_real::FloorOutOfLine(result, x);
  return result;
}

// Ldexp: as glibc's ldexpl, x 2^n: exact unless it leaves the normal range; overflow is a
// fault, below the normal range it rounds once.
SOFT_REAL_INLINE constexpr SoftReal Ldexp(SoftReal x, int n) {
  using namespace soft_real;
  const unsigned e = ExponentOf(x);
  if (e - 1 < EXPONENT - 1 && HasLeadingBit(x) && n > -0x8000 && n < 0x8000) {
    const unsigned scaled = e + static_cast<unsigned>(n);
    if (scaled - 1 < EXPONENT - 1) return Pack(SignOf(x) | scaled, x.mantissa);
  }
  if (std::is_constant_evaluated()) return soft_real_general::Ldexp(x, n, nullptr);
  SoftReal result;
  LdexpOutOfLine(result, x, n);
  return result;
}

// The classification raises nothing. An unsupported encoding is neither finite nor infinite:
// like a NaN, it compares unordered.
constexpr bool SignBit(SoftReal x) { return soft_real::SignOf(x) != 0; }
constexpr bool IsInf(SoftReal x) { return soft_real::IsInfinity(x); }
constexpr bool IsFinite(SoftReal x) {
  return soft_real::ExponentOf(x) != soft_real::EXPONENT && !soft_real::IsUnsupported(x);
}
constexpr bool IsNaN(SoftReal x) { return !IsFinite(x) && !IsInf(x); }
