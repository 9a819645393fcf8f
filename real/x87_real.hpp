// The hardware kind of Real: long double where it is the x87 80-bit format itself (x86-64 with
// GCC or Clang). The processor computes; these functions give the format's fields, read through
// the arithmetic (the program never reads the memory image of a long double) and built by
// writing that image, and the arithmetic's traps.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "real/real_fields.hpp"

static_assert(std::numeric_limits<long double>::is_iec559 &&
                  std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the hardware kind of Real needs long double to be the x87 80-bit format");

namespace x87 {

// The classes of FXAM in the status word's condition bits C3, C2 and C0; C1 is the sign.
inline constexpr unsigned CLASS_BITS = 0x4500;
inline constexpr unsigned NORMAL_CLASS = 0x0400;
inline constexpr unsigned ZERO_CLASS = 0x4000;
inline constexpr unsigned SUBNORMAL_CLASS = 0x4400;
inline constexpr unsigned INFINITY_CLASS = 0x0500;
inline constexpr unsigned NAN_CLASS = 0x0100;
inline constexpr unsigned SIGN_FLAG = 0x0200;

// The mantissa of a subnormal x is x 2^16445 exactly, below 2^63; two factors, as 2^16445 itself
// lies beyond the format.
inline constexpr long double SUBNORMAL_SCALE_HIGH = 0x1p8222L;
inline constexpr long double SUBNORMAL_SCALE_LOW = 0x1p8223L;

// Fields at compile time: the exponent found by halving or doubling, the mantissa by scaling to
// [2^63, 2^64), each step exact.
constexpr RealBits FieldsAtCompileTime(long double x) {
  const std::uint16_t sign = __builtin_copysignl(1, x) < 0 ? REAL_SIGN_BIT : 0;
  long double a = x < 0 ? -x : x;
  if (a == 0) return {0, sign};
  if (!(a == a))
    return {REAL_QUIET_NAN_MANTISSA, static_cast<std::uint16_t>(REAL_EXPONENT_MASK | sign)};
  if (a > std::numeric_limits<long double>::max())
    return {REAL_LEADING_BIT, static_cast<std::uint16_t>(REAL_EXPONENT_MASK | sign)};
  int e = 0;
  while (a >= 2) a /= 2, ++e;
  while (a < 1 && e > 1 - REAL_EXPONENT_BIAS) a *= 2, --e;
  std::uint64_t m = 0;
  for (int bit = 63; bit >= 0; --bit, a = (a - (a >= 1 ? 1 : 0)) * 2)
    if (a >= 1) m |= std::uint64_t{1} << bit;
  const int biased = (m >> 63) != 0 ? e + REAL_EXPONENT_BIAS : 0;
  return {m, static_cast<std::uint16_t>(biased | sign)};
}

// Fields at run time, from FXAM's class, FXTRACT's significand and exponent and integer
// conversions, all in registers but the integers' own stores.
inline RealBits FieldsAtRunTime(long double x) {
  unsigned short status = 0;
  __asm__("fxam\n\tfnstsw %0" : "=a"(status) : "t"(x));
  const std::uint16_t sign = (status & SIGN_FLAG) != 0 ? REAL_SIGN_BIT : 0;
  const unsigned kind = status & CLASS_BITS;
  if (kind == NORMAL_CLASS) [[likely]] {
    long double significand = 0;
    long double exponent = 0;
    __asm__("fxtract" : "=t"(significand), "=u"(exponent) : "0"(__builtin_fabsl(x)));
    // significand 2^63 is exact, an integer from 2^63 to below 2^64, and so is its difference
    // with 2^63: the bits below the leading one, as an integer below 2^63.
    const auto fraction =
        static_cast<std::uint64_t>(__builtin_llrintl(significand * 0x1p63L - 0x1p63L));
    const auto biased = static_cast<int>(__builtin_lrintl(exponent)) + REAL_EXPONENT_BIAS;
    return {fraction | REAL_LEADING_BIT, static_cast<std::uint16_t>(biased | sign)};
  }
  if (kind == ZERO_CLASS) return {0, sign};
  if (kind == SUBNORMAL_CLASS) {
    // A pseudo-denormal (exponent 0, leading bit set) is of this class too: its mantissa, from
    // 2^63 up, is past the integer conversion's range, and its bits below the leading one are
    // not.
    const long double scaled = __builtin_fabsl(x) * SUBNORMAL_SCALE_HIGH * SUBNORMAL_SCALE_LOW;
    if (scaled >= 0x1p63L)
      return {static_cast<std::uint64_t>(__builtin_llrintl(scaled - 0x1p63L)) | REAL_LEADING_BIT,
              sign};
    return {static_cast<std::uint64_t>(__builtin_llrintl(scaled)), sign};
  }
  if (kind == INFINITY_CLASS)
    return {REAL_LEADING_BIT, static_cast<std::uint16_t>(REAL_EXPONENT_MASK | sign)};
  // A NaN's payload cannot be read through the arithmetic: it comes back as the quiet NaN of its
  // sign. A pattern the processor does not support (an unnormal) comes back as one without its
  // leading bit, which is no number either.
  if (kind == NAN_CLASS)
    return {REAL_QUIET_NAN_MANTISSA, static_cast<std::uint16_t>(REAL_EXPONENT_MASK | sign)};
  return {0, static_cast<std::uint16_t>(REAL_EXPONENT_MASK | sign)};
}

// ClassAtRunTime: the class bits of FXAM, which raises nothing (a comparison, which the
// compilers' isnan and isfinite use, raises the invalid operation on a signaling NaN and on
// an unsupported pattern).
inline unsigned ClassAtRunTime(long double x) {
  unsigned short status = 0;
  __asm__("fxam\n\tfnstsw %0" : "=a"(status) : "t"(x));
  return status & CLASS_BITS;
}

}  // namespace x87

using Real = long double;

// RealFromBits: the extended real with the sign and exponent word and the 64-bit mantissa given:
// its memory image written, which the x87 loads as it stands. Only so can any encoding be built
// (a NaN's payload, a signaling NaN, the encodings that the arithmetic refuses); the tests'
// reference (real/x87_reference.hpp) writes it so too.
constexpr Real RealFromBits(std::uint16_t signExponent, std::uint64_t mantissa) {
  struct Image {
    std::uint64_t mantissa;
    std::uint16_t signExponent;
    std::uint16_t padding[3];
  };
  static_assert(sizeof(Image) == sizeof(long double));
  if (std::is_constant_evaluated())
    return __builtin_bit_cast(long double, Image{mantissa, signExponent, {0, 0, 0}});
  long double x;
  std::memcpy(&x, &mantissa, sizeof mantissa);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + sizeof mantissa, &signExponent,
              sizeof signExponent);
  return x;
}

// BitsOfReal: the sign and exponent word and the mantissa of x. A NaN's payload is not kept: a
// NaN gives the quiet NaN of its sign, and an encoding that the arithmetic refuses (an
// unnormal, a pseudo-infinity, a pseudo-NaN) the exponent all ones with the mantissa 0.
constexpr RealBits BitsOfReal(Real x) {
  if (std::is_constant_evaluated()) return x87::FieldsAtCompileTime(x);
  return x87::FieldsAtRunTime(x);
}

constexpr Real Abs(Real x) { return __builtin_fabsl(x); }
// Sqrt: the processor's FSQRT (the program is built with -fno-math-errno, so no library call):
// the invalid operation of a negative argument traps on every system.
inline Real Sqrt(Real x) { return __builtin_sqrtl(x); }
constexpr bool SignBit(Real x) {
  // Clang evaluates no __builtin_signbit at compile time, GCC compiles copysign to more.
  if (std::is_constant_evaluated()) return __builtin_copysignl(1, x) < 0;
  return __builtin_signbit(x) != 0;
}
// IsNaN and IsFinite raise nothing. An unsupported pattern is neither finite nor infinite: like
// a NaN, it compares unordered.
constexpr bool IsNaN(Real x) {
  if (std::is_constant_evaluated()) return __builtin_isnan(x);
  return (x87::ClassAtRunTime(x) & (x87::ZERO_CLASS | x87::NORMAL_CLASS)) == 0;
}
constexpr bool IsFinite(Real x) {
  if (std::is_constant_evaluated()) return __builtin_isfinite(x);
  const unsigned kind = x87::ClassAtRunTime(x);
  return kind == x87::NORMAL_CLASS || kind == x87::ZERO_CLASS || kind == x87::SUBNORMAL_CLASS;
}
// ToDouble: x rounded to a double, as the software kind's ToDouble.
inline double ToDouble(Real x) { return static_cast<double>(x); }

// DeliverPendingRealFaults: an x87 fault surfaces only at the next x87 instruction, so a fault in
// the very last computation of a run would be lost at exit; this executes one (FWAIT).
inline void DeliverPendingRealFaults() { __asm__ volatile("fwait" ::: "memory"); }
