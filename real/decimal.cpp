#include "real/decimal.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

__extension__ typedef unsigned __int128 UInt128;

constexpr std::uint64_t TEN_TO_17 = 100000000000000000;
constexpr std::uint64_t TEN_TO_18 = 1000000000000000000;

// The table, made once by the compiler from 5^j held exactly in three 64-bit limbs: its top
// 128 bits, with zeros below the last bit of 5^j where it has fewer.
constexpr std::array<PowerOfFive, POWER_OF_FIVE_COUNT> MakePowersOfFive() {
  std::array<PowerOfFive, POWER_OF_FIVE_COUNT> powers{};
  std::uint64_t limbs[3] = {1, 0, 0};  // lowest first
  auto bit = [&](int i) { return i >= 0 && ((limbs[i / 64] >> (i % 64)) & 1) != 0; };
  for (int j = 0; j < POWER_OF_FIVE_COUNT; ++j) {
    int length = 192;
    while (!bit(length - 1)) --length;
    std::uint64_t words[2] = {0, 0};
    for (int i = 0; i < 128; ++i)
      if (bit(length - 128 + i)) words[i / 64] |= std::uint64_t{1} << (i % 64);
    powers[static_cast<std::size_t>(j)] = {words[1], words[0], 128 - length};
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs) {
      const UInt128 product = UInt128{limb} * 5 + carry;
      limb = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64);
    }
  }
  return powers;
}

// The digits as the C library gives them: D.DDDDDDDDDDDDDDDDDe+PP.
Decimal18 LibraryDigits(Real x) {
  char text[40];
  const auto result =
      std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific, 17);
  std::uint64_t digits = static_cast<std::uint64_t>(text[0] - '0');
  for (int i = 2; i < 19; ++i) digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
  const char* exponent = text + 20;  // its sign, after "e"
  int p = 0;
  std::from_chars(exponent + (*exponent == '+' ? 1 : 0), result.ptr, p);
  return {digits, p};
}

constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void PutPair(std::uint64_t n, char* out) { std::memcpy(out, DIGIT_PAIRS + 2 * n, 2); }

// The 8 digits of n < 10^8. y = n ceil(2^48 / 10^6) holds n / 10^6 in its bits above 48 and
// the rest as a fraction that each multiplication by 100 moves up by two digits. The rounding
// up adds less than 10^8 * 0.29 / 2^48 < 1.1e-7 to n / 10^6, which stays below 0.11 after the
// three moves: never enough to reach the next digit pair.
void Put8Digits(std::uint64_t n, char* out) {
  constexpr int FRACTION_BITS = 48;
  constexpr std::uint64_t FRACTION = (std::uint64_t{1} << FRACTION_BITS) - 1;
  std::uint64_t y = n * ((std::uint64_t{1} << FRACTION_BITS) / 1000000 + 1);
#pragma GCC unroll 4
  for (int i = 0; i < 8; i += 2) {
    PutPair(y >> FRACTION_BITS, out + i);
    y = (y & FRACTION) * 100;
  }
}

}  // namespace

constexpr std::array<PowerOfFive, POWER_OF_FIVE_COUNT> POWERS_OF_FIVE = MakePowersOfFive();

// |x| = m 2^(b - 63), with m the 64-bit mantissa (2^63 <= m < 2^64) and b the binary exponent.
//
// With p = floor(b log10 2), 10^p <= 2^b <= |x| < 2^(b+1) < 2 10^(p+1), so for j = 17 - p the
// number N = |x| 10^j lies in [10^17, 2 10^18): D is N rounded, with exponent p, or, when N
// has 19 digits, N / 10 rounded, with exponent p + 1.
//
// N = m 5^j 2^(b - 63 + j) = m T / 2^r, with T = 5^j 2^scale from the table and
// r = scale + 63 - j - b. The product P = m T (192 bits) lies in [2^190, 2^192) and N < 2^61,
// so r is 130 to 135: the integer part of N is the top word of P shifted right by w = r - 128
// (2 to 7), and its fraction is the low w bits of that word followed by the two lower words.
//
// Exact powers (j <= 55, 5^j < 2^128): P is exact, and so are the integer part, the fraction
// and its comparison with one half, ties included.
//
// Truncated powers (j = 56 to 63): T = 5^j 2^scale - t with 0 < t < 1, so the exact product
// is P + m t: more than P, by less than m < 2^64. Every decision depends only on the multiple
// of 2^(r-1), half the last place, just below the product, and on whether the product lies
// strictly above it, which the exact one always does. The exact product reaches the next
// multiple only if P lies less than 2^64 below it, and a search of every mantissa of the 26
// binades concerned (in the tests) finds none so close: the computed decisions are those of
// the exact N. No tie is lost either, as none exists there: N = D + 1/2 needs 5^j to divide
// 2D + 1 < 5^27, and the tie of a 19-digit N, N = 10 D + 5, needs 5^(j-1) to divide
// 2D + 1 < 5^26.
Decimal18 RoundTo18Digits(Real x) {
  const RealBits bits = BitsOfReal(x);
  const int b = (bits.signExponent & REAL_EXPONENT_MASK) - REAL_EXPONENT_BIAS;
  const std::uint64_t m = bits.mantissa;
  const int p = (b * 78913) >> 18;  // floor(b log10 2) for |b| <= 1650
  const int j = 17 - p;
  if (static_cast<unsigned>(j) >= POWER_OF_FIVE_COUNT) return LibraryDigits(x);

  const PowerOfFive& power = POWERS_OF_FIVE[static_cast<std::size_t>(j)];
  const UInt128 low = UInt128{m} * power.low;
  const UInt128 high = UInt128{m} * power.high + (low >> 64);
  const auto top = static_cast<std::uint64_t>(high >> 64);
  const auto middle = static_cast<std::uint64_t>(high);
  const auto bottom = static_cast<std::uint64_t>(low);
  const int w = power.scale + 63 - j - b - 128;

  const std::uint64_t n = top >> w;
  const std::uint64_t fraction = top & ((std::uint64_t{1} << w) - 1);
  const std::uint64_t half = std::uint64_t{1} << (w - 1);
  const bool exact = j < EXACT_POWER_OF_FIVE_COUNT;
  const bool restBelow = !exact || (middle | bottom) != 0;  // beyond the top word's bits

  if (n < TEN_TO_18) {
    const bool up = fraction > half || (fraction == half && (restBelow || (n & 1) != 0));
    const std::uint64_t digits = n + (up ? 1 : 0);
    if (digits == TEN_TO_18) return {TEN_TO_17, p + 1};
    return {digits, p};
  }
  const std::uint64_t q = n / 10;
  const std::uint64_t last = n % 10;
  const bool rest = fraction != 0 || restBelow;
  const bool up = last > 5 || (last == 5 && (rest || (q & 1) != 0));
  return {q + (up ? 1 : 0), p + 1};
}

void Put18Digits(std::uint64_t n, char* out) {
  constexpr std::uint64_t TEN_TO_8 = 100000000;
  constexpr std::uint64_t TEN_TO_16 = TEN_TO_8 * TEN_TO_8;
  PutPair(n / TEN_TO_16, out);
  const std::uint64_t rest = n % TEN_TO_16;
  Put8Digits(rest / TEN_TO_8, out + 2);
  Put8Digits(rest % TEN_TO_8, out + 10);
}
