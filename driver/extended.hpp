// The extended real of the whole program: the x87 80-bit format, 64-bit mantissa.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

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

// RealFromBits: the extended real with the given sign and exponent word and 64-bit mantissa.
constexpr Real RealFromBits(std::uint16_t signExponent, std::uint64_t mantissa) {
  return std::bit_cast<Real>(RealBits{mantissa, signExponent, {0, 0, 0}});
}

// BitsOfReal: the sign and exponent word and the mantissa of x (the padding cleared).
constexpr RealBits BitsOfReal(Real x) {
  RealBits bits = std::bit_cast<RealBits>(x);
  bits.padding[0] = bits.padding[1] = bits.padding[2] = 0;
  return bits;
}

// ExponentOf: the exponent e of a finite normal x, 2^e <= |x| < 2^(e+1).
constexpr int ExponentOf(Real x) { return (BitsOfReal(x).signExponent & 0x7FFF) - 16383; }

// MantissaOf: the 64-bit mantissa of x, its leading bit included.
constexpr std::uint64_t MantissaOf(Real x) { return BitsOfReal(x).mantissa; }

// RealFromMantissa: the positive extended real m 2^(e-63), for m with its top bit set and a
// normal result.
constexpr Real RealFromMantissa(std::uint64_t m, int e) {
  return RealFromBits(static_cast<std::uint16_t>(e + 16383), m);
}
