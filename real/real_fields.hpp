// The fields of the x87 80-bit extended format, the same for both kinds of Real: the sign (bit
// 15 of the sign and exponent word), the exponent biased by 16383 (its other 15 bits; 0 for
// zeros and subnormals, all ones for infinities and NaNs) and the 64-bit mantissa with its
// leading bit explicit (set in every normal number).
#pragma once

#include <cstdint>

struct RealBits {
  std::uint64_t mantissa;
  std::uint16_t signExponent;
};

inline constexpr int REAL_EXPONENT_BIAS = 16383;
inline constexpr std::uint16_t REAL_EXPONENT_MASK = 0x7FFF;
inline constexpr std::uint16_t REAL_SIGN_BIT = 0x8000;
inline constexpr std::uint64_t REAL_LEADING_BIT = std::uint64_t{1} << 63;
// The mantissa of the quiet NaNs the arithmetic makes: the leading bit and the quiet bit.
inline constexpr std::uint64_t REAL_QUIET_NAN_MANTISSA = std::uint64_t{3} << 62;
