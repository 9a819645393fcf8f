#include "real/decimal.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "real/rounding.hpp"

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

// TenthsBelow: the bits below the last place of q, for the number q + last/10 + rest with
// last a digit and rest standing for anything in [0, 1/10) (not zero when `more`), as the
// rounding to nearest takes them: the half bit, whether last/10 reaches one half, and from
// there the sticky bit, whether anything lies above the half (below it, the number rounds down
// as an exact one does). So that a 19-digit number, rounded to 18 digits, rounds through
// RoundToNearestEven.
std::uint64_t TenthsBelow(std::uint64_t last, bool more) {
  return (last >= 5 ? std::uint64_t{1} << 63 : 0) | (last > 5 || more ? 1 : 0);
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

// A natural number of at most CAPACITY limbs: limbs[0 .. size) lowest first, the top one not
// zero (size 0 for zero). (The size comes first, so that a limb written past the end would land
// outside the object, where the address sanitizer sees it.)
template <int CAPACITY>
struct BigNatural {
  int size;
  std::array<std::uint64_t, CAPACITY> limbs;
};

using PrintedNatural = BigNatural<LIMB_CAPACITY>;

// n times factor plus addend, in place.
template <int C>
void MultiplyBy(BigNatural<C>& n, std::uint64_t factor, std::uint64_t addend = 0) {
  std::uint64_t carry = addend;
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
template <int C>
void Square(const BigNatural<C>& a, BigNatural<C>& out) {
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
template <int C>
void SetPowerOfFive(BigNatural<C>& power, BigNatural<C>& scratch, int j) {
  BigNatural<C>* current = &power;
  BigNatural<C>* other = &scratch;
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
template <int C>
void ShiftLeft(BigNatural<C>& n, int bits) {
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

template <int C>
int BitLength(const BigNatural<C>& n) {
  return 64 * (n.size - 1) + static_cast<int>(std::bit_width(n.limbs[n.size - 1]));
}

// The 128 bits of n from bit `from` up: floor(n / 2^from) mod 2^128.
template <int C>
UInt128 BitsFrom(const BigNatural<C>& n, int from) {
  const int word = from / 64;
  const int shift = from % 64;
  auto limb = [&](int i) { return i < n.size ? n.limbs[i] : std::uint64_t{0}; };
  const UInt128 low = (UInt128{limb(word + 1)} << 64) | limb(word);
  if (shift == 0) return low;
  return (low >> shift) | (UInt128{limb(word + 2)} << (128 - shift));
}

// -1, 0 or 1 as a < b, a = b or a > b.
template <int C>
int Compare(const BigNatural<C>& a, const BigNatural<C>& b) {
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
SmallQuotient DivideWithSmallQuotient(const PrintedNatural& a, const PrintedNatural& b,
                                      PrintedNatural& product) {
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
  PrintedNatural a;
  PrintedNatural b;
  PrintedNatural scratch;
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

  // N = n + (its half bit) / 2 + (a remainder below that).
  const std::uint64_t n = twice.q >> 1;
  const bool half = (twice.q & 1) != 0;
  if (n < TEN_TO_18) {
    const std::uint64_t below = (half ? std::uint64_t{1} << 63 : 0) | (twice.remainder ? 1 : 0);
    const std::uint64_t digits = RoundToNearestEven(n, below);
    if (digits == TEN_TO_18) return {TEN_TO_17, p + 1};
    return {digits, p};
  }
  const std::uint64_t q = n / 10;
  return {RoundToNearestEven(q, TenthsBelow(n - 10 * q, half || twice.remainder)), p + 1};
}

// ---- The extended real nearest to a decimal ----------------------------------------------
//
// |v| = N 10^x = N 5^x 2^x, N the integer of the digits. With A0 = N 5^max(x, 0) and
// B0 = 5^max(-x, 0) of bit lengths la and lb, A0 / B0 lies in (2^(la-lb-1), 2^(la-lb+1)); for
// s = 66 - (la - lb), A = A0 2^max(s, 0) and B = B0 2^max(-s, 0) give A / B = |v| 2^(s - x) in
// (2^65, 2^67). Its integer part Q (66 or 67 bits, t of them) and whether the remainder
// R = A - Q B is zero are exact: |v| = (Q + R / B) 2^(x - s), with 2^L <= |v| < 2^(L+1) for
// L = t - 1 + x - s. The mantissa is Q without its low `drop` bits, t - 64 of them for a normal
// result and -16445 - (x - s) for a subnormal one (L < -16382, its unit 2^-16445); the first
// bit dropped is the half, the others and R whether anything lies beyond it, so the rounding
// to nearest, ties included, is that of the exact |v|.
//
// Sizes: the reader keeps the decimal exponent of the first digit, p = x + count - 1, within
// -4952 <= p <= 4932 (beyond, the value rounds to zero or overflows), with count <= 100. Where
// x < 0, k = -x <= 4952 + 99 = 5051 and lb <= floor(5051 log2 5) + 1 = 11729; la <= 333
// (N < 10^100 < 2^333), so A and B 2^66 have at most 66 + lb = 11795 bits, 185 limbs, and the
// squares that make 5^k, of numbers below 5^2526 (92 limbs), 184. Where x >= 0, A0 = N 5^x
// < 10^count 5^x with x + count <= 4933, below 2^(4933 log2 5 + 100) < 2^11555 (181 limbs), and
// the product that forms it writes size(N) + size(5^x) <= 6 + 179 limbs; B 2^66 has at most la
// bits. 186 limbs hold every number.
constexpr int READER_LIMB_CAPACITY = 186;
using ReaderNatural = BigNatural<READER_LIMB_CAPACITY>;

constexpr int MAX_FIRST_DIGIT_EXPONENT = 4932;   // 10^4933 lies beyond the largest extended real
constexpr int MIN_FIRST_DIGIT_EXPONENT = -4952;  // below, |v| < 10^-4951 < 2^-16446
constexpr int MAX_SCANNED_EXPONENT = 100000000;
// ScaledInteger's integers have at most 18 digits, so that they stay below 10^18.
constexpr int SCALED_INTEGER_DIGITS = 18;

constexpr int MIN_NORMAL_EXPONENT = 1 - REAL_EXPONENT_BIAS;                       // -16382
constexpr int MAX_NORMAL_EXPONENT = REAL_EXPONENT_MASK - 1 - REAL_EXPONENT_BIAS;  // 16383
constexpr int SUBNORMAL_UNIT_EXPONENT = MIN_NORMAL_EXPONENT - 63;                 // -16445

// out = a times b; out is neither.
void Multiply(const ReaderNatural& a, const ReaderNatural& b, ReaderNatural& out) {
  std::fill_n(out.limbs.begin(), a.size + b.size, 0);
  for (int i = 0; i < a.size; ++i) {
    std::uint64_t carry = 0;
    for (int k = 0; k < b.size; ++k) {
      const UInt128 sum = UInt128{a.limbs[i]} * b.limbs[k] + out.limbs[i + k] + carry;
      out.limbs[i + k] = static_cast<std::uint64_t>(sum);
      carry = static_cast<std::uint64_t>(sum >> 64);
    }
    out.limbs[i + b.size] = carry;
  }
  out.size = a.size + b.size;
  while (out.size > 0 && out.limbs[out.size - 1] == 0) --out.size;
}

// a minus b, in place, for b <= a.
void Subtract(ReaderNatural& a, const ReaderNatural& b) {
  std::uint64_t borrow = 0;
  for (int i = 0; i < a.size; ++i) {
    const std::uint64_t subtrahend = i < b.size ? b.limbs[i] : 0;
    const UInt128 difference = UInt128{a.limbs[i]} - subtrahend - borrow;
    a.limbs[i] = static_cast<std::uint64_t>(difference);
    borrow = static_cast<std::uint64_t>(difference >> 64) & 1;
  }
  while (a.size > 0 && a.limbs[a.size - 1] == 0) --a.size;
}

// n halved, rounded down, in place.
void HalveDown(ReaderNatural& n) {
  for (int i = 0; i < n.size; ++i)
    n.limbs[i] = (n.limbs[i] >> 1) | (i + 1 < n.size ? n.limbs[i + 1] << 63 : 0);
  if (n.size > 0 && n.limbs[n.size - 1] == 0) --n.size;
}

struct WideQuotient {
  UInt128 q;
  bool remainder;  // whether b does not divide a
};

// floor(a / b) for a quotient below 2^67, bit by bit, and whether the division leaves a
// remainder; a becomes the remainder.
WideQuotient DivideWithWideQuotient(ReaderNatural& a, const ReaderNatural& b,
                                    ReaderNatural& shifted) {
  constexpr int TOP_BIT = 66;
  shifted = b;
  ShiftLeft(shifted, TOP_BIT);
  UInt128 q = 0;
  for (int bit = TOP_BIT; bit >= 0; --bit) {
    if (Compare(a, shifted) >= 0) {
      Subtract(a, shifted);
      q |= UInt128{1} << bit;
    }
    HalveDown(shifted);
  }
  return {q, a.size != 0};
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
  const bool exact = j < EXACT_POWER_OF_FIVE_COUNT;
  const bool restBelow = !exact || (middle | bottom) != 0;  // beyond the top word's bits
  // The bits below n: the fraction's w bits at the top, what follows them in bit 0.
  const std::uint64_t below = (top << (64 - w)) | (restBelow ? 1 : 0);

  if (n < TEN_TO_18) {
    const std::uint64_t digits = RoundToNearestEven(n, below);
    if (digits == TEN_TO_18) return {TEN_TO_17, p + 1};
    return {digits, p};
  }
  const std::uint64_t q = n / 10;
  return {RoundToNearestEven(q, TenthsBelow(n - 10 * q, below != 0)), p + 1};
}

void Put18Digits(std::uint64_t n, char* out) {
  constexpr std::uint64_t TEN_TO_8 = 100000000;
  constexpr std::uint64_t TEN_TO_16 = TEN_TO_8 * TEN_TO_8;
  PutPair(n / TEN_TO_16, out);
  const std::uint64_t rest = n % TEN_TO_16;
  Put8Digits(rest / TEN_TO_8, out + 2);
  Put8Digits(rest % TEN_TO_8, out + 10);
}

DecimalScan ScanDecimal(std::string_view text, DecimalNumber& number) {
  number.negative = false;
  number.count = 0;
  number.exponent = 0;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) number.negative = text[at++] == '-';

  // The digits, leading zeros left out; zeros after the last digit kept wait in `zeros` until a
  // digit other than zero follows them.
  bool anyDigit = false;
  bool point = false;
  bool tooMany = false;
  std::int64_t fractionDigits = 0;
  std::int64_t zeros = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    anyDigit = true;
    if (point) ++fractionDigits;
    if (c == '0') {
      if (number.count > 0) ++zeros;
    } else if (number.count + zeros + 1 > MAX_DECIMAL_DIGITS) {
      tooMany = true;
    } else {
      for (; zeros > 0; --zeros) number.digits[static_cast<std::size_t>(number.count++)] = 0;
      number.digits[static_cast<std::size_t>(number.count++)] = static_cast<std::uint8_t>(c - '0');
    }
  }
  if (!anyDigit) return DecimalScan::NOT_A_NUMBER;

  std::int64_t written = 0;  // the exponent after e or E
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negativeExponent = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
      negativeExponent = text[at++] == '-';
    if (at == text.size() || text[at] < '0' || text[at] > '9') return DecimalScan::NOT_A_NUMBER;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
      written = std::min<std::int64_t>(written * 10 + (text[at] - '0'), MAX_SCANNED_EXPONENT);
    if (negativeExponent) written = -written;
  }
  if (at != text.size()) return DecimalScan::NOT_A_NUMBER;
  if (tooMany) return DecimalScan::TOO_MANY_DIGITS;
  if (number.count > 0) {
    // The zeros still waiting follow the last digit kept, before the point or after it.
    const std::int64_t exponent = written - fractionDigits + zeros;
    number.exponent = static_cast<int>(std::clamp<std::int64_t>(
        exponent, std::int64_t{-2} * MAX_SCANNED_EXPONENT, std::int64_t{2} * MAX_SCANNED_EXPONENT));
  }
  return DecimalScan::NUMBER;
}

bool NearestReal(const DecimalNumber& number, Real& x) {
  const std::uint16_t sign = number.negative ? REAL_SIGN_BIT : 0;
  const int p = number.exponent + number.count - 1;  // 10^p <= |v| < 10^(p+1)
  if (number.count == 0 || p < MIN_FIRST_DIGIT_EXPONENT) {
    x = RealFromBits(sign, 0);
    return true;
  }
  if (p > MAX_FIRST_DIGIT_EXPONENT) return false;

  ReaderNatural digits;
  digits.size = 0;
  for (int i = 0; i < number.count; ++i)
    MultiplyBy(digits, 10, number.digits[static_cast<std::size_t>(i)]);
  const int e = number.exponent;
  ReaderNatural a;
  ReaderNatural b;
  ReaderNatural scratch;
  if (e >= 0) {
    SetPowerOfFive(b, scratch, e);
    Multiply(digits, b, a);
    b.size = 1;
    b.limbs[0] = 1;
  } else {
    a = digits;
    SetPowerOfFive(b, scratch, -e);
  }
  const int s = 66 - (BitLength(a) - BitLength(b));
  ShiftLeft(a, std::max(s, 0));
  ShiftLeft(b, std::max(-s, 0));
  const WideQuotient quotient = DivideWithWideQuotient(a, b, scratch);

  const UInt128 q = quotient.q;
  const int t = 64 + static_cast<int>(std::bit_width(static_cast<std::uint64_t>(q >> 64)));
  int L = t - 1 + e - s;
  const bool normal = L >= MIN_NORMAL_EXPONENT;
  const int drop = normal ? t - 64 : SUBNORMAL_UNIT_EXPONENT - (e - s);
  auto m = static_cast<std::uint64_t>(q >> drop);
  const bool half = ((q >> (drop - 1)) & 1) != 0;
  // Q >= 2^65, so t >= 66 and drop >= 2; the analyser cannot see that.
  const bool beyond =
      (q & ((UInt128{1} << (drop - 1)) - 1)) != 0 ||  // NOLINT(*UndefinedBinaryOperatorResult)
      quotient.remainder;
  if (half && (beyond || (m & 1) != 0)) ++m;
  if (!normal) {
    // Rounded up to 2^63 units, it is the smallest normal number.
    x = RealFromBits(static_cast<std::uint16_t>(sign | (m >> 63)), m);
    return true;
  }
  if (m == 0) {  // rounded up to the next power of two
    m = REAL_LEADING_BIT;
    ++L;
  }
  if (L > MAX_NORMAL_EXPONENT) return false;
  x = RealFromBits(static_cast<std::uint16_t>(sign | (L + REAL_EXPONENT_BIAS)), m);
  return true;
}

bool ScaledInteger(const DecimalNumber& number, int scale, std::int64_t& value) {
  if (number.count == 0) {
    value = 0;
    return true;
  }
  // The digits' integer times 10^zeros, with 10^(count + zeros - 1) <= |value| < 10^18.
  const std::int64_t zeros = std::int64_t{number.exponent} + scale;
  if (zeros < 0 || number.count + zeros > SCALED_INTEGER_DIGITS) return false;
  std::int64_t n = 0;
  for (int i = 0; i < number.count; ++i) n = n * 10 + number.digits[static_cast<std::size_t>(i)];
  for (std::int64_t i = 0; i < zeros; ++i) n *= 10;
  value = number.negative ? -n : n;
  return true;
}
