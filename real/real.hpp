// The extended real of the whole program: the x87 80-bit format, 64-bit mantissa.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

using Real = long double;

static_assert(std::numeric_limits<Real>::is_iec559 && std::numeric_limits<Real>::digits == 64 &&
                  std::numeric_limits<Real>::max_exponent == 16384 && sizeof(Real) == 16,
              "this program needs long double to be the x87 80-bit extended format");

// The memory image of an extended real on x86-64: mantissa, then the sign and exponent word,
// then six bytes of padding.
struct RealBits {
  std::uint64_t mantissa;
  std::uint16_t signExponent;
  std::uint16_t padding[3];
};

static_assert(sizeof(RealBits) == sizeof(Real));

// The fields of the sign and exponent word: the sign bit, the exponent's bits, and the bias of
// the exponent (a finite normal x of exponent e, 2^e <= |x| < 2^(e+1), holds e + bias).
inline constexpr std::uint16_t REAL_SIGN_BIT = 0x8000;
inline constexpr std::uint16_t REAL_EXPONENT_MASK = 0x7FFF;
inline constexpr int REAL_EXPONENT_BIAS = 16383;

// RealFromBits: the extended real with the given sign and exponent word and 64-bit mantissa.
// (At run time only the ten bytes of the value are written.)
constexpr Real RealFromBits(std::uint16_t signExponent, std::uint64_t mantissa) {
  if (std::is_constant_evaluated())
    return std::bit_cast<Real>(RealBits{mantissa, signExponent, {0, 0, 0}});
  Real x;
  std::memcpy(&x, &mantissa, sizeof mantissa);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &signExponent, sizeof signExponent);
  return x;
}

// BitsOfReal: the sign and exponent word and the mantissa of x (the padding cleared). At run
// time the two fields are read from x's memory as they are: a copy of the whole 16 bytes would
// pass through the x87 registers and be read back in one piece, which the processor cannot
// forward from the 10-byte store (some 25 cycles lost).
constexpr RealBits BitsOfReal(Real x) {
  RealBits bits{};
  if (std::is_constant_evaluated()) {
    bits = std::bit_cast<RealBits>(x);
    bits.padding[0] = bits.padding[1] = bits.padding[2] = 0;
  } else {
    std::memcpy(&bits.mantissa, &x, sizeof bits.mantissa);
    std::memcpy(&bits.signExponent, reinterpret_cast<const unsigned char*>(&x) + 8,
                sizeof bits.signExponent);
  }
  return bits;
}

// ExponentOf: the exponent e of a finite normal x, 2^e <= |x| < 2^(e+1).
constexpr int ExponentOf(Real x) {
  return (BitsOfReal(x).signExponent & REAL_EXPONENT_MASK) - REAL_EXPONENT_BIAS;
}

// MantissaOf: the 64-bit mantissa of x, its leading bit included.
constexpr std::uint64_t MantissaOf(Real x) { return BitsOfReal(x).mantissa; }

// RealFromMantissa: the positive extended real m 2^(e-63), for m with its top bit set and a
// normal result.
constexpr Real RealFromMantissa(std::uint64_t m, int e) {
  return RealFromBits(static_cast<std::uint16_t>(e + REAL_EXPONENT_BIAS), m);
}
