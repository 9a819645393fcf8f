// The decimal digits of an extended real, and the extended real nearest to a decimal, computed
// exactly with integer arithmetic.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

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

// ---- Reading a decimal ----------------------------------------------------------------------

// The most significant digits that a decimal read by ScanDecimal may have (leading and
// trailing zeros do not count): far more than the 21 that tell any two extended reals apart.
inline constexpr int MAX_DECIMAL_DIGITS = 100;

// A decimal number as a text writes it: (-1)^negative times the integer of its `count`
// significant digits (each 0 to 9, the first and the last not 0) times 10^exponent; zero has
// no digits.
struct DecimalNumber {
  bool negative;
  int count;
  std::array<std::uint8_t, MAX_DECIMAL_DIGITS> digits;
  int exponent;
};

enum class DecimalScan { NUMBER, NOT_A_NUMBER, TOO_MANY_DIGITS };

// ScanDecimal: reads the whole of `text` as a decimal number: an optional sign (+ or -), digits
// with at most one decimal point among or beside them (at least one digit), and an optional
// exponent (e or E, an optional sign, at least one digit); nothing else, no blanks. An exponent
// beyond 10^8 counts as 10^8, which no extended real's decimal comes near.
DecimalScan ScanDecimal(std::string_view text, DecimalNumber& number);

// NearestReal: the extended real nearest to `number`, ties to even, computed exactly with big
// integers: subnormals on their own grid, and a zero or a value below half the smallest
// subnormal as a zero of the number's sign. False, and x unchanged, when the magnitude rounds
// beyond the largest finite extended real (to 2^16384 or more).
bool NearestReal(const DecimalNumber& number, Real& x);

// ScaledInteger: whether number times 10^scale is an integer below 10^18 in magnitude, and then
// that integer in `value`.
bool ScaledInteger(const DecimalNumber& number, int scale, std::int64_t& value);
