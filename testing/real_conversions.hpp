// Test support: Real beside the platform's own floating types, alike for both kinds of Real
// (the x87's long double, or SoftReal). A reference computed in long double, in quad precision
// or in MPFR meets a Real only through these conversions, each exact where the other side
// holds every extended real (the x87's long double, binary128 and the quad, MPFR at 64 bits
// or more) and otherwise rounded once, to nearest with ties to even, as the x87 rounds.
//
//   const Real e = RealFromDecimal("0.001");     // the extended real nearest to 0.001
//   const Real half = Real{0.5};                 // exact in a double, so exact here
//   EXPECT_LE(fabsq(ToQuad(E) - root), bound);   // testing/quad_reference.hpp
//   EXPECT_EQ(NextReal(x, 1), y) << RealText(x);
//
// Only the fields of a Real are read (BitsOfReal) and built (RealFromBits): where long double
// is binary128 (AArch64) or wider than the double, its value is made from the fields with
// ldexp, never from a memory image.
#pragma once

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>

#include "real/real.hpp"

// Where long double is the x87 80-bit format itself (x86-64 with GCC or Clang, MinGW-w64): a
// reference computed by the hardware in long double is then an x87 reference, bit for bit.
// Elsewhere (binary128 on AArch64) long double is wider and only holds the values exactly.
#if __LDBL_MANT_DIG__ == 64
#define LONG_DOUBLE_IS_X87 1
#else
#define LONG_DOUBLE_IS_X87 0
#endif

static_assert(std::numeric_limits<long double>::digits >= 64 &&
                  std::numeric_limits<long double>::max_exponent >= 16384 &&
                  std::numeric_limits<long double>::min_exponent <= -16381,
              "long double must hold every extended real");

// The ends of the format and its special values (std::numeric_limits knows nothing of SoftReal).
inline constexpr Real LARGEST_REAL = RealFromBits(0x7FFE, 0xFFFFFFFFFFFFFFFF);
inline constexpr Real SMALLEST_NORMAL_REAL = RealFromBits(0x0001, REAL_LEADING_BIT);
inline constexpr Real SMALLEST_SUBNORMAL_REAL = RealFromBits(0x0000, 1);
inline constexpr Real REAL_INFINITY = RealFromBits(REAL_EXPONENT_MASK, REAL_LEADING_BIT);
inline constexpr Real REAL_QUIET_NAN = RealFromBits(REAL_EXPONENT_MASK, REAL_QUIET_NAN_MANTISSA);

// The few operations of a binary floating-point type that the conversions need; here for long
// double, in testing/quad_reference.hpp for the quad.
template <typename Wide>
struct WideOperations;

template <>
struct WideOperations<long double> {
  static long double Scale(long double x, int n) { return std::ldexp(x, n); }
  static long double Fraction(long double x, int* exponent) { return std::frexp(x, exponent); }
  static long double Infinity() { return HUGE_VALL; }
  static long double QuietNaN() { return __builtin_nanl(""); }
  static bool IsNaN(long double x) { return std::isnan(x); }
  static bool IsInfinite(long double x) { return std::isinf(x); }
  static bool SignBitOf(long double x) { return std::signbit(x); }
};

// RealNearest: the extended real nearest to (high 2^64 + low + s) 2^exponent, ties to even,
// where high has its top bit set and s stands for anything in (0, 1) when `sticky` and for 0
// otherwise; negated when `negative`. Below the normal range it is rounded once, to the
// subnormal grid, and a value that rounds to 2^-16382 is the smallest normal; beyond the
// largest finite value it is an infinity.
inline Real RealNearest(bool negative, std::uint64_t high, std::uint64_t low, bool sticky,
                        int exponent) {
  __extension__ using Wide = unsigned __int128;
  const std::uint16_t sign = negative ? REAL_SIGN_BIT : 0;
  const Wide significand = (Wide{high} << 64) | low;
  // The biased exponent of the value, 2^(biased - 16383) <= |value| < 2^(biased - 16382).
  const long biased = static_cast<long>(exponent) + 127 + REAL_EXPONENT_BIAS;
  // The places of the significand below the mantissa's last: 64 for a normal value, more for a
  // subnormal one, whose last place is 2^-16445.
  const long dropped = biased >= 1 ? 64 : 65 - biased;
  std::uint64_t mantissa = 0;
  bool up = false;
  if (dropped < 128) {
    const int shift = static_cast<int>(dropped);
    mantissa = static_cast<std::uint64_t>(significand >> shift);
    const Wide rest = significand & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    up = rest > half || (rest == half && (sticky || (mantissa & 1) != 0));
  } else if (dropped == 128) {
    const Wide half = Wide{1} << 127;
    up = significand > half || (significand == half && sticky);
  }
  int field = biased >= 1 ? static_cast<int>(biased) : 0;
  if (up) {
    ++mantissa;
    if (mantissa == 0) {  // 2^64: one place up
      mantissa = REAL_LEADING_BIT;
      ++field;
    } else if (field == 0 && mantissa == REAL_LEADING_BIT) {
      field = 1;  // a subnormal that rounded up to the smallest normal
    }
  }
  if (field >= REAL_EXPONENT_MASK)
    return RealFromBits(static_cast<std::uint16_t>(sign | REAL_EXPONENT_MASK), REAL_LEADING_BIT);
  return RealFromBits(static_cast<std::uint16_t>(sign | field), mantissa);
}

// WideFromReal: x exactly in a binary type of at least 64 bits of mantissa and the x87's
// exponent range, from its fields; a NaN (or an encoding the x87 refuses) is a quiet NaN of
// its sign.
template <typename Wide>
Wide WideFromReal(Real x) {
  using Operations = WideOperations<Wide>;
  const RealBits bits = BitsOfReal(x);
  const int field = bits.signExponent & REAL_EXPONENT_MASK;
  Wide magnitude;
  if (field == REAL_EXPONENT_MASK)
    magnitude = bits.mantissa == REAL_LEADING_BIT ? Operations::Infinity() : Operations::QuietNaN();
  else if (field != 0 && (bits.mantissa & REAL_LEADING_BIT) == 0)
    magnitude = Operations::QuietNaN();
  else  // the mantissa times 2^-63 of its exponent; subnormals have the scale of field 1
    magnitude = Operations::Scale(static_cast<Wide>(bits.mantissa),
                                  (field != 0 ? field : 1) - REAL_EXPONENT_BIAS - 63);
  return (bits.signExponent & REAL_SIGN_BIT) != 0 ? -magnitude : magnitude;
}

// RealFromWide: the extended real nearest to x (exact when x is one), for a binary type of up
// to 128 bits of mantissa; `inexact`: x stands for a value a little farther from zero (it was
// rounded towards zero), which decides a tie. A NaN gives the quiet NaN of its sign.
template <typename Wide>
Real RealFromWide(Wide x, bool inexact = false) {
  using Operations = WideOperations<Wide>;
  const bool negative = Operations::SignBitOf(x);
  const std::uint16_t sign = negative ? REAL_SIGN_BIT : 0;
  if (Operations::IsNaN(x))
    return RealFromBits(static_cast<std::uint16_t>(sign | REAL_EXPONENT_MASK),
                        REAL_QUIET_NAN_MANTISSA);
  if (Operations::IsInfinite(x))
    return RealFromBits(static_cast<std::uint16_t>(sign | REAL_EXPONENT_MASK), REAL_LEADING_BIT);
  if (x == 0) return RealFromBits(sign, 0);
  // |x| = f 2^exponent with f in [1/2, 1): its first 128 bits, each step exact.
  int exponent = 0;
  const Wide f = Operations::Fraction(negative ? -x : x, &exponent);
  const Wide top = Operations::Scale(f, 64);
  const auto high = static_cast<std::uint64_t>(top);
  const Wide rest = Operations::Scale(top - static_cast<Wide>(high), 64);
  const auto low = static_cast<std::uint64_t>(rest);
  const bool beyond = rest != static_cast<Wide>(low);
  return RealNearest(negative, high, low, inexact || beyond, exponent - 128);
}

// ToLongDouble: x as a long double, exactly.
inline long double ToLongDouble(Real x) {
#if SEMINAR_SOFTWARE_REAL
  return WideFromReal<long double>(x);
#else
  return x;
#endif
}

// RealFromLongDouble: the extended real nearest to x; x itself where long double is the x87's.
inline Real RealFromLongDouble(long double x) {
#if SEMINAR_SOFTWARE_REAL
  return RealFromWide(x);
#else
  return x;
#endif
}

// RealFromDecimal: the extended real nearest to the decimal or hexadecimal number `text` (as
// strtold reads it), which is what a long double literal of that text is where long double is
// the x87's. A wider long double, rounded to nearest, could leave a decimal on the midpoint of
// two extended reals and round it twice: its value rounded towards zero, and whether that lost
// anything, round once instead.
inline Real RealFromDecimal(const char* text) {
#if LONG_DOUBLE_IS_X87
  return RealFromLongDouble(std::strtold(text, nullptr));
#else
  const int mode = std::fegetround();
  std::fesetround(FE_TOWARDZERO);
  const long double truncated = std::strtold(text, nullptr);
  std::fesetround(FE_UPWARD);
  const long double up = std::strtold(text, nullptr);
  std::fesetround(FE_DOWNWARD);
  const long double down = std::strtold(text, nullptr);
  std::fesetround(mode);
  return RealFromWide(truncated, up != down);
#endif
}

// NextReal: the extended real next to x in the direction of `toward` (toward itself when they
// are equal), as std::nextafter: from 0 the smallest subnormal, from the largest finite value
// the infinity. A NaN gives a NaN.
inline Real NextReal(Real x, Real toward) {
  if (IsNaN(x) || IsNaN(toward)) return REAL_QUIET_NAN;
  if (x == toward) return toward;
  if (x == 0) return RealFromBits(SignBit(toward) ? REAL_SIGN_BIT : 0, 1);
  const RealBits bits = BitsOfReal(x);
  const std::uint16_t sign = bits.signExponent & REAL_SIGN_BIT;
  int field = bits.signExponent & REAL_EXPONENT_MASK;
  std::uint64_t mantissa = bits.mantissa;
  constexpr std::uint64_t ALL_ONES = ~std::uint64_t{0};
  if ((x < toward) != SignBit(x)) {  // away from zero
    if (mantissa == ALL_ONES) {
      mantissa = REAL_LEADING_BIT;
      ++field;  // from the largest finite value to the infinity
    } else if (++mantissa == REAL_LEADING_BIT && field == 0) {
      field = 1;  // from the largest subnormal to the smallest normal
    }
  } else if (field == REAL_EXPONENT_MASK) {  // from the infinity to the largest finite value
    field = REAL_EXPONENT_MASK - 1;
    mantissa = ALL_ONES;
  } else if (mantissa == REAL_LEADING_BIT && field > 0) {
    --field;
    mantissa = field > 0 ? ALL_ONES : REAL_LEADING_BIT - 1;
  } else {
    --mantissa;
  }
  return RealFromBits(static_cast<std::uint16_t>(sign | field), mantissa);
}

// RealText: x for a message, its value to 21 significant digits and its fields:
// "0.00100000000000000000 (3FF5:83126E978D4FDF3B)".
inline std::string RealText(Real x) {
  char text[80];
  const RealBits bits = BitsOfReal(x);
  std::snprintf(text, sizeof text, "%.21Lg (%04X:%016llX)", ToLongDouble(x), bits.signExponent,
                static_cast<unsigned long long>(bits.mantissa));
  return text;
}

#if SEMINAR_SOFTWARE_REAL
// GoogleTest shows a SoftReal in a failure message by its value and its fields, and a test's
// own message may stream one as it would a long double.
inline void PrintTo(const SoftReal& x, std::ostream* out) { *out << RealText(x); }
inline std::ostream& operator<<(std::ostream& out, const SoftReal& x) { return out << RealText(x); }
#else
// The software kind's conversions and classification, for the hardware kind too, so that a
// test reads alike in both.
inline long long ToLongLong(Real x) { return static_cast<long long>(x); }
inline bool IsInf(Real x) { return __builtin_isinf(x) != 0; }
inline Real Round(Real x) { return std::round(x); }
inline Real Floor(Real x) { return std::floor(x); }
inline Real Ldexp(Real x, int n) { return std::ldexp(x, n); }
#endif
