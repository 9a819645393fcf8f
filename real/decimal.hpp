// The decimal digits of an extended real, computed exactly with integer arithmetic.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "real/real.hpp"

// An 18-digit decimal: `digits` (10^17 to 10^18 - 1) times 10^(exponent - 17), so that
// `exponent` is the decimal exponent of the first digit.
struct Decimal18 {
  std::uint64_t digits;
  int exponent;
};

// RoundTo18Digits: |x| (not zero, and finite) rounded to 18 significant digits, exactly, to
// nearest with ties to even: the digits and exponent of
// std::to_chars(x, std::chars_format::scientific, 17) where long double is this format. Only
// the fields of x and integer arithmetic serve: magnitudes from 2^-152 (about 1.8e-46) to
// below 2^60 (about 1.2e18) take a few dozen instructions, all others (down to the smallest
// denormal, up to the largest value) big integers on the stack, some microseconds. The same
// from x's fields (BitsOfReal), for a caller that has them already.
Decimal18 RoundTo18Digits(Real x);
Decimal18 RoundTo18Digits(RealBits bits);

// POWERS_OF_TEN[n]: 10^n for n = 0 to 19.
inline constexpr std::array<std::uint64_t, 20> POWERS_OF_TEN = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 10;  // past 10^19 it wraps round, unused
  }
  return powers;
}();

// DecimalLength: the number of decimal digits of n, 1 for zero.
inline int DecimalLength(std::uint64_t n) {
  // bit_width(n) log10 2, rounded down, is n's digit count or one less.
  const int guess = static_cast<int>((std::bit_width(n) * 1233) >> 12);
  const int length = guess + (n >= POWERS_OF_TEN[static_cast<std::size_t>(guess)] ? 1 : 0);
  return length > 0 ? length : 1;
}

// The two digits of every number below 100, in turn.
inline constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// PutPair: the two digits of n < 100 to out[0..2).
inline void PutPair(std::uint64_t n, char* out) { std::memcpy(out, DIGIT_PAIRS + 2 * n, 2); }

// Put8Digits: the 8 digits of n < 10^8, leading zeros included, to out[0..8).
//
// y = n ceil(2^48 / 10^6) holds n / 10^6 in its bits above 48 and the rest as a fraction that
// each multiplication by 100 moves up by two digits. The rounding up adds less than
// 10^8 * 0.29 / 2^48 < 1.1e-7 to n / 10^6, which stays below 0.11 after the three moves: never
// enough to reach the next digit pair.
inline void Put8Digits(std::uint64_t n, char* out) {
  constexpr int FRACTION_BITS = 48;
  constexpr std::uint64_t FRACTION = (std::uint64_t{1} << FRACTION_BITS) - 1;
  std::uint64_t y = n * ((std::uint64_t{1} << FRACTION_BITS) / 1000000 + 1);
#pragma GCC unroll 4
  for (int i = 0; i < 8; i += 2) {
    PutPair(y >> FRACTION_BITS, out + i);
    y = (y & FRACTION) * 100;
  }
}

// Put18Digits: the 18 decimal digits of n (below 10^18), leading zeros included, to out[0..18).
void Put18Digits(std::uint64_t n, char* out);

// A power of five with 128 significant bits: 5^j times 2^scale is high * 2^64 + low, between
// 2^127 and 2^128. With scale >= 0 (j up to 55) that is 5^j exactly, shifted; with scale < 0
// it is 5^j 2^scale rounded down.
struct PowerOfFive {
  std::uint64_t high;
  std::uint64_t low;
  int scale;
};

// POWERS_OF_FIVE[j]: 5^j for j = 0 to 63, the powers that RoundTo18Digits multiplies by.
inline constexpr int POWER_OF_FIVE_COUNT = 64;
inline constexpr int EXACT_POWER_OF_FIVE_COUNT = 56;
extern const std::array<PowerOfFive, POWER_OF_FIVE_COUNT> POWERS_OF_FIVE;
