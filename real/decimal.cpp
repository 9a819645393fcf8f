#include "real/decimal.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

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

// ---- Every other finite value: exact big integers ----------------------------------------
//
// |x| = m 2^e with m the 64-bit mantissa (1 <= m < 2^64) and e = max(E, 1) - 16383 - 63 for the
// exponent field E (a denormal's field 0 scales as 1), so -16445 <= e <= 16320. With
// L = bit_width(m) - 1 + e, 2^L <= |x| < 2^(L+1); with p = floor(L log10 2) and j = 17 - p,
// N = |x| 10^j lies in [10^17, 2 10^18) as in the fast path.
//
// 2N = m 2^f 5^j with f = e + j + 1 is A / B for the integers A = m 2^max(f, 0) 5^max(j, 0)
// and B = 2^max(-f, 0) 5^max(-j, 0). Their quotient q = floor(A / B) and remainder R = A - qB
// are exact: q / 2 is N's integer part, q's last bit tells whether its fraction reaches one
// half, and R = 0 whether it is exactly one half (or, past the 19th digit, whether nothing
// follows). So every rounding decision, ties included, is that of the exact N.
//
// Sizes: -16445 <= L < 16384 gives -4951 <= p <= 4931, so j <= 4968 and -j <= 4914. Where
// j >= 0 (here j >= 64, so f < 0 as 2N < 2^62), A = m 5^j < 2^64 5^4968 < 2^11600; where
// j < 0, L >= 60, f >= L - p - 45 > -4 and A = 2N B < 2^62 5^4914 2^3 < 2^11476. B < A
// throughout, the product that the division forms is at most A + B < 2A, and the squares
// that make 5^j, of numbers below 5^2484 < 2^5768 (91 limbs), fill at most 182 limbs: 182
// limbs hold every number.

constexpr int LIMB_CAPACITY = 182;

// A natural number: limbs[0 .. size) lowest first, the top one not zero. (The size comes first,
// so that a limb written past the end would land outside the object, where the address
// sanitizer sees it.)
struct BigNatural {
  int size;
  std::array<std::uint64_t, LIMB_CAPACITY> limbs;
};

// n times factor, in place.
void MultiplyBy(BigNatural& n, std::uint64_t factor) {
  std::uint64_t carry = 0;
  for (int i = 0; i < n.size; ++i) {
    const UInt128 product = UInt128{n.limbs[i]} * factor + carry;
    n.limbs[i] = static_cast<std::uint64_t>(product);
    carry = static_cast<std::uint64_t>(product >> 64);
  }
  if (carry != 0) n.limbs[n.size++] = carry;
}

// out = a squared; out is not a. The products a_i a_k with i < k are summed once, doubled,
// and the squares a_i^2 added on the diagonal. Each step's sum stays below 2^128:
// (2^64 - 1)^2 + 2 (2^64 - 1) = 2^128 - 1.
void Square(const BigNatural& a, BigNatural& out) {
  const int s = a.size;
  std::fill_n(out.limbs.begin(), 2 * s, 0);
  for (int i = 0; i < s; ++i) {
    std::uint64_t carry = 0;
    for (int k = i + 1; k < s; ++k) {
      const UInt128 sum = UInt128{a.limbs[i]} * a.limbs[k] + out.limbs[i + k] + carry;
      out.limbs[i + k] = static_cast<std::uint64_t>(sum);
      carry = static_cast<std::uint64_t>(sum >> 64);
    }
    out.limbs[i + s] = carry;
  }
  std::uint64_t shifted = 0;  // the bit that doubling moves up into the next limb
  std::uint64_t carry = 0;
  for (int i = 0; i < s; ++i) {
    const UInt128 square = UInt128{a.limbs[i]} * a.limbs[i];
    for (int half = 0; half < 2; ++half) {
      const std::uint64_t limb = out.limbs[2 * i + half];
      const std::uint64_t part = static_cast<std::uint64_t>(square >> (64 * half));
      const UInt128 sum = UInt128{(limb << 1) | shifted} + part + carry;
      shifted = limb >> 63;
      out.limbs[2 * i + half] = static_cast<std::uint64_t>(sum);
      carry = static_cast<std::uint64_t>(sum >> 64);
    }
  }
  out.size = 2 * s;
  while (out.limbs[out.size - 1] == 0) --out.size;
}

// power = 5^j, by squaring from j's first bit; scratch is a second buffer for the squares.
void SetPowerOfFive(BigNatural& power, BigNatural& scratch, int j) {
  BigNatural* current = &power;
  BigNatural* other = &scratch;
  current->size = 1;
  current->limbs[0] = 1;
  for (int bit = static_cast<int>(std::bit_width(static_cast<unsigned>(j))) - 1; bit >= 0; --bit) {
    Square(*current, *other);
    std::swap(current, other);
    if (((j >> bit) & 1) != 0) MultiplyBy(*current, 5);
  }
  if (current != &power) {
    power.size = current->size;
    std::copy_n(current->limbs.begin(), current->size, power.limbs.begin());
  }
}

// n times 2^bits, in place.
void ShiftLeft(BigNatural& n, int bits) {
  const int words = bits / 64;
  const int shift = bits % 64;
  if (shift != 0) {
    const std::uint64_t top = n.limbs[n.size - 1] >> (64 - shift);
    for (int i = n.size - 1; i > 0; --i)
      n.limbs[i] = (n.limbs[i] << shift) | (n.limbs[i - 1] >> (64 - shift));
    n.limbs[0] <<= shift;
    if (top != 0) n.limbs[n.size++] = top;
  }
  if (words != 0) {
    for (int i = n.size - 1; i >= 0; --i) n.limbs[i + words] = n.limbs[i];
    for (int i = 0; i < words; ++i) n.limbs[i] = 0;
    n.size += words;
  }
}

int BitLength(const BigNatural& n) {
  return 64 * (n.size - 1) + static_cast<int>(std::bit_width(n.limbs[n.size - 1]));
}

// The 128 bits of n from bit `from` up: floor(n / 2^from) mod 2^128.
UInt128 BitsFrom(const BigNatural& n, int from) {
  const int word = from / 64;
  const int shift = from % 64;
  auto limb = [&](int i) { return i < n.size ? n.limbs[i] : std::uint64_t{0}; };
  const UInt128 low = (UInt128{limb(word + 1)} << 64) | limb(word);
  if (shift == 0) return low;
  return (low >> shift) | (UInt128{limb(word + 2)} << (128 - shift));
}

// -1, 0 or 1 as a < b, a = b or a > b.
int Compare(const BigNatural& a, const BigNatural& b) {
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  for (int i = a.size - 1; i >= 0; --i)
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  return 0;
}

struct SmallQuotient {
  std::uint64_t q;
  bool remainder;  // whether b does not divide a
};

// floor(a / b) for a quotient q below 2^62, and whether the division leaves a remainder.
//
// With s = max(bit length of b - 64, 0), a' = floor(a / 2^s) and b' = floor(b / 2^s), the
// estimate q' = floor(a' / b') is q or q + 1, and q when b divides a. For s = 0 it is a / b
// itself. Otherwise 2^63 <= b' < 2^64, a' < 2^126, and b = (b' + d) 2^s with 0 <= d < 1.
// Then q b <= a gives q b' <= a / 2^s, so q b' <= a' (an integer); a' <= a / 2^s
// < (q + 1)(b' + 1) gives a' / b' < q + 1 + (q + 1) / 2^63 < q + 3/2; and a = q b makes
// a' = q b' + floor(q d) with q d < q < b', so a' < (q + 1) b'. The exact product q' b thus
// tells all: above a, q = q' - 1 and the remainder is not zero; otherwise q = q' and the
// remainder is zero just when q' b = a.
SmallQuotient DivideWithSmallQuotient(const BigNatural& a, const BigNatural& b,
                                      BigNatural& product) {
  const int s = std::max(BitLength(b) - 64, 0);
  // b, a product of powers of 2 and 5, is at least 1, so its top bits are not zero; the analyser
  // cannot see that.
  const auto divisor = static_cast<std::uint64_t>(BitsFrom(b, s));
  const auto q = static_cast<std::uint64_t>(BitsFrom(a, s) / divisor);  // NOLINT(*DivideZero)
  product.size = b.size;
  std::copy_n(b.limbs.begin(), b.size, product.limbs.begin());
  MultiplyBy(product, q);
  const int order = Compare(product, a);
  if (order > 0) return {q - 1, true};
  return {q, order != 0};
}

// RoundTo18Digits beyond its fast range, by the big integers A and B above. Kept out of line,
// and given x rather than its fields, so that the fast path neither carries its frame nor
// computes what only this path needs.
[[gnu::noinline]] Decimal18 RoundBeyondFastRange(RealBits bits) {
  const int field = bits.signExponent & REAL_EXPONENT_MASK;
  const std::uint64_t m = bits.mantissa;
  const int e = std::max(field, 1) - REAL_EXPONENT_BIAS - 63;
  const int L = static_cast<int>(std::bit_width(m)) - 1 + e;
  // floor(L log10 2) for |L| <= 16509: 1292913986 / 2^32 falls short of log10 2 by less than
  // 2e-11, so L times it errs by less than 3.3e-7, while L log10 2 (L not zero) stays at least
  // 2.7e-5 from every integer in that range (nearest at L = 13301).
  constexpr std::int64_t LOG10_2_SCALED = 1292913986;  // floor(log10 2 2^32)
  const int p = static_cast<int>((L * LOG10_2_SCALED) >> 32);
  const int j = 17 - p;
  const int f = e + j + 1;

  // A and B: one of them a power of five times a power of two, the other a power of two
  // (times m for A).
  BigNatural a;
  BigNatural b;
  BigNatural scratch;
  if (j >= 0) {
    SetPowerOfFive(a, scratch, j);
    MultiplyBy(a, m);
    b.size = 1;
    b.limbs[0] = 1;
  } else {
    a.size = 1;
    a.limbs[0] = m;
    SetPowerOfFive(b, scratch, -j);
  }
  ShiftLeft(a, std::max(f, 0));
  ShiftLeft(b, std::max(-f, 0));
  const SmallQuotient twice = DivideWithSmallQuotient(a, b, scratch);

  const std::uint64_t n = twice.q >> 1;
  const bool half = (twice.q & 1) != 0;
  if (n < TEN_TO_18) {
    const bool up = half && (twice.remainder || (n & 1) != 0);
    const std::uint64_t digits = n + (up ? 1 : 0);
    if (digits == TEN_TO_18) return {TEN_TO_17, p + 1};
    return {digits, p};
  }
  const std::uint64_t q = n / 10;
  const std::uint64_t last = n % 10;
  const bool rest = half || twice.remainder;
  const bool up = last > 5 || (last == 5 && (rest || (q & 1) != 0));
  return {q + (up ? 1 : 0), p + 1};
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
Decimal18 RoundTo18Digits(Real x) { return RoundTo18Digits(BitsOfReal(x)); }

Decimal18 RoundTo18Digits(RealBits bits) {
  const int b = (bits.signExponent & REAL_EXPONENT_MASK) - REAL_EXPONENT_BIAS;
  const std::uint64_t m = bits.mantissa;
  const int p = (b * 78913) >> 18;  // floor(b log10 2) for |b| <= 1650
  const int j = 17 - p;
  if (static_cast<unsigned>(j) >= POWER_OF_FIVE_COUNT) return RoundBeyondFastRange(bits);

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
