// Unsigned fixed-point numbers of 64-bit limbs for the accurate path: limb 0 is the integer
// part, limb k has the weight 2^(-64k). Fixed<N> has N limbs, a count fixed at compile time (the
// ladder's first rung); LongFixed a count chosen at run time (the run-time rung above it). Every
// operation below is written once for both. Every operation truncates, so each result is below
// the exact one by less than one unit of the last limb (a "unit", 2^(-64(N-1)) for N limbs)
// unless said otherwise.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "real/real.hpp"
#include "trig/wide.hpp"

namespace trig {

template <int N>
struct Fixed {
  Limb limb[N] = {};
};

// LongFixed: a fixed-point number whose count of limbs is chosen at run time, for the run-time
// rung of the ladder. Its limbs are the one allocation of the program, and it
// cannot be avoided: the precision that settles an argument's rounding has no bound that holds
// for every argument (only the transcendence of the exact value says that some precision
// does), so no fixed size can hold it. No known argument comes here (accurate.hpp).
struct LongFixed {
  std::vector<Limb> limb;
};

template <int N>
constexpr int LimbCount(const Fixed<N>& /*unused*/) {
  return N;
}
inline int LimbCount(const LongFixed& a) { return static_cast<int>(a.limb.size()); }

// ZeroLike: zero, with as many limbs as a.
template <int N>
constexpr Fixed<N> ZeroLike(const Fixed<N>& /*unused*/) {
  return {};
}
inline LongFixed ZeroLike(const LongFixed& a) { return {std::vector<Limb>(a.limb.size())}; }

// SIZE_TO(a, count): gives a default-constructed (zero) number, or room for limbs (a
// std::vector), `count` limbs; Fixed<N> and an array have them already, and compile as if the
// statement were not there. SIZE_LIKE(a, like): as many as `like`.
#define SIZE_TO(a, count)                                             \
  if constexpr (!std::is_array_v<std::remove_cvref_t<decltype(a)>> && \
                FIXED_LIMBS<std::remove_cvref_t<decltype(a)>> == 0)   \
  SizeTo(a, count)
#define SIZE_LIKE(a, like) SIZE_TO(a, LimbCount(like))

inline void SizeTo(LongFixed& a, int count) { a.limb.resize(static_cast<std::size_t>(count)); }
inline void SizeTo(std::vector<Limb>& a, int count) { a.resize(static_cast<std::size_t>(count)); }

// LongFixedOf: zero on `limbs` limbs.
inline LongFixed LongFixedOf(int limbs) {
  return {std::vector<Limb>(static_cast<std::size_t>(limbs))};
}

template <typename F>
concept FixedPoint = requires(const F& a) {
  { a.limb[0] } -> std::same_as<const Limb&>;
  { LimbCount(a) } -> std::same_as<int>;
};

// The limb count of Fixed<N> as a constant, 0 for LongFixed.
template <typename F>
inline constexpr int FIXED_LIMBS = 0;
template <int N>
inline constexpr int FIXED_LIMBS<Fixed<N>> = N;

// LIMB_COUNT(a): the limbs of a fixed-point number, for Fixed<N> the constant N, as a
// template's argument would be (a constant expression, so that an operation on Fixed<N>
// compiles as one written for that N alone).
#define LIMB_COUNT(a)                                  \
  (FIXED_LIMBS<std::remove_cvref_t<decltype(a)>> != 0  \
       ? FIXED_LIMBS<std::remove_cvref_t<decltype(a)>> \
       : LimbCount(a))

// The loops of the operations below run a few constant times on Fixed<N>: an optimised build
// unrolls them (an unoptimised one would warn that it does not).
#if defined(__OPTIMIZE__)
#define FIXED_POINT_UNROLLED _Pragma("GCC unroll 16")
#else
#define FIXED_POINT_UNROLLED
#endif

// A signed fixed-point number: magnitude and sign.
template <typename F>
struct SignedOf {
  F magnitude;
  bool negative = false;
};
template <int N>
using SignedFixed = SignedOf<Fixed<N>>;

template <FixedPoint F>
constexpr bool IsZero(const F& a) {
  for (Limb l : a.limb)
    if (l != 0) return false;
  return true;
}

template <FixedPoint F>
constexpr bool Less(const F& a, const F& b) {
  const int N = LIMB_COUNT(a);
  for (int k = 0; k < N; ++k)
    if (a.limb[k] != b.limb[k]) return a.limb[k] < b.limb[k];
  return false;
}

// Add: a + b, exact (the integer part must not overflow).
template <FixedPoint F>
constexpr F Add(const F& a, const F& b) {
  const int N = LIMB_COUNT(a);
  F sum;
  SIZE_LIKE(sum, a);
  Limb carry = 0;
  FIXED_POINT_UNROLLED
  for (int k = N - 1; k >= 0; --k) {
    const Limb partial = a.limb[k] + b.limb[k];
    sum.limb[k] = partial + carry;
    carry = (partial < a.limb[k] ? 1 : 0) | (sum.limb[k] < carry ? 1 : 0);
  }
  return sum;
}

// Subtract: a - b for a >= b, exact.
template <FixedPoint F>
constexpr F Subtract(const F& a, const F& b) {
  const int N = LIMB_COUNT(a);
  F difference;
  SIZE_LIKE(difference, a);
  Limb borrow = 0;
  FIXED_POINT_UNROLLED
  for (int k = N - 1; k >= 0; --k) {
    const Limb partial = a.limb[k] - b.limb[k];
    difference.limb[k] = partial - borrow;
    borrow = (a.limb[k] < b.limb[k] ? 1 : 0) | (partial < borrow ? 1 : 0);
  }
  return difference;
}

// Add: a + b with signs, exact.
template <FixedPoint F>
constexpr SignedOf<F> Add(const SignedOf<F>& a, const SignedOf<F>& b) {
  if (a.negative == b.negative) return {Add(a.magnitude, b.magnitude), a.negative};
  if (Less(a.magnitude, b.magnitude)) return {Subtract(b.magnitude, a.magnitude), b.negative};
  return {Subtract(a.magnitude, b.magnitude), a.negative};
}

// ColumnSum: the sum of the 64 x 64-bit limb products of one column of a long product, kept
// as 128 bits and the carries out of them.
struct ColumnSum {
  Wide sum = 0;
  Limb carry = 0;

  constexpr void Add(Limb a, Limb b) {
    const Wide p = Wide{a} * b;
    sum += p;
    carry += sum < p ? 1 : 0;
  }
  // The column's limb; the rest carries into the next column.
  constexpr Limb Next() {
    const Limb limb = LowLimb(sum);
    sum = WideOf(carry, HighLimb(sum));
    carry = 0;
    return limb;
  }
};

// Multiply: a b, truncated (the integer part of the product must fit a limb).
template <FixedPoint F>
constexpr F Multiply(const F& a, const F& b) {
  // Column c of the full product has the weight 2^(-64c). The loops are written twice: unrolled
  // on Fixed<N>, and as loops on LongFixed, whose count is known only at run time (unrolled,
  // they would only multiply its code).
  const int N = LIMB_COUNT(a);
  F product;
  SIZE_LIKE(product, a);
  ColumnSum column;
  if constexpr (FIXED_LIMBS<F> != 0) {
    FIXED_POINT_UNROLLED
    for (int c = 2 * N - 2; c >= 0; --c) {
      FIXED_POINT_UNROLLED
      for (int i = (c < N ? 0 : c - N + 1); i <= c && i < N; ++i)
        column.Add(a.limb[i], b.limb[c - i]);
      const Limb limb = column.Next();
      if (c < N) product.limb[c] = limb;
    }
  } else {
    for (int c = 2 * N - 2; c >= 0; --c) {
      for (int i = (c < N ? 0 : c - N + 1); i <= c && i < N; ++i)
        column.Add(a.limb[i], b.limb[c - i]);
      const Limb limb = column.Next();
      if (c < N) product.limb[c] = limb;
    }
  }
  return product;
}

// MultiplyShort: a b for a and b whose first ZEROS_A and ZEROS_B limbs are zero, below the
// exact product by less than N units: the products of limbs i and j with i + j > N, which fall
// below the last limb, are left out (the N - 2 with i + j = N + 1 are each below a unit, the
// rest below 2^-50 in all), and the sum is truncated. (The counts are template arguments, so
// that the loops unroll.)
template <int N, int ZEROS_A, int ZEROS_B>
constexpr Fixed<N> MultiplyShort(const Fixed<N>& a, const Fixed<N>& b) {
  Fixed<N> product;
  ColumnSum column;
  FIXED_POINT_UNROLLED
  for (int c = N; c >= 0; --c) {
    const int first = c - (N - 1) > ZEROS_A ? c - (N - 1) : ZEROS_A;
    const int last = c - ZEROS_B < N - 1 ? c - ZEROS_B : N - 1;
    FIXED_POINT_UNROLLED
    for (int i = first; i <= last; ++i) column.Add(a.limb[i], b.limb[c - i]);
    const Limb limb = column.Next();
    if (c < N) product.limb[c] = limb;
  }
  return product;
}

// MultiplyByFraction: a m 2^-64, truncated: the product with the fraction 0.m.
template <FixedPoint F>
constexpr F MultiplyByFraction(const F& a, Limb m) {
  const int N = LIMB_COUNT(a);
  F product;
  SIZE_LIKE(product, a);
  Limb carry = static_cast<Limb>((Wide{a.limb[N - 1]} * m) >> 64);
  for (int k = N - 1; k >= 1; --k) {
    const Wide p = Wide{a.limb[k - 1]} * m + carry;
    product.limb[k] = static_cast<Limb>(p);
    carry = static_cast<Limb>(p >> 64);
  }
  product.limb[0] = carry;
  return product;
}

// DivideBySmall: a / d for 0 < d < 2^32, truncated: by halves of limbs, so that each step is
// a division of 64-bit integers.
template <FixedPoint F>
constexpr F DivideBySmall(const F& a, Limb d) {
  const int N = LIMB_COUNT(a);
  F quotient;
  SIZE_LIKE(quotient, a);
  Limb remainder = 0;
  for (int k = 0; k < N; ++k) {
    const Limb high = (remainder << 32) | (a.limb[k] >> 32);
    remainder = high % d;
    const Limb low = (remainder << 32) | (a.limb[k] & 0xFFFFFFFFu);
    remainder = low % d;
    quotient.limb[k] = ((high / d) << 32) | (low / d);
  }
  return quotient;
}

// ShiftRight: a 2^-bits, truncated.
template <FixedPoint F>
constexpr F ShiftRight(const F& a, int bits) {
  const int N = LIMB_COUNT(a);
  F shifted;
  SIZE_LIKE(shifted, a);
  const int limbs = bits / 64;
  const int rest = bits % 64;
  for (int k = N - 1; k >= limbs; --k) {
    Limb l = a.limb[k - limbs] >> rest;
    if (rest != 0 && k - limbs - 1 >= 0) l |= a.limb[k - limbs - 1] << (64 - rest);
    shifted.limb[k] = l;
  }
  return shifted;
}

// PlaceBits: adds m at global bit position `position` >= 0 (bit 0 is the top bit of limb 0, of
// weight 2^63), truncating what falls below the last limb.
template <FixedPoint F>
constexpr void PlaceBits(F& a, Limb m, int position) {
  const int N = LIMB_COUNT(a);
  const int k = position / 64;
  const int rest = position % 64;
  // The analyser follows callers' paths outside their domains, where a position is negative.
  if (k < N) a.limb[k] |= m >> rest;  // NOLINT(clang-analyzer-core.UndefinedBinaryOperatorResult)
  if (rest != 0 && k + 1 < N) a.limb[k + 1] |= m << (64 - rest);
}

// FixedFromReal: the nonnegative extended real x below 2^64, truncated, on `limbs` limbs (those
// of Fixed<N> when F is).
template <FixedPoint F>
constexpr F FixedFromReal(Real x, int limbs) {
  F a;
  SIZE_TO(a, limbs);
  if (x == 0) return a;
  PlaceBits(a, MantissaOf(x), 63 - ExponentOf(x));
  return a;
}

// LeadingBit: the global position of the first set bit, 64 N for zero.
template <FixedPoint F>
constexpr int LeadingBit(const F& a) {
  const int N = LIMB_COUNT(a);
  for (int k = 0; k < N; ++k)
    if (a.limb[k] != 0) return 64 * k + std::countl_zero(a.limb[k]);
  return 64 * N;
}

// BitsFrom: the 64 bits from global position `position` on (zeros beyond the last limb).
template <FixedPoint F>
constexpr Limb BitsFrom(const F& a, int position) {
  const int N = LIMB_COUNT(a);
  const int k = position / 64;
  const int rest = position % 64;
  Limb bits = k < N ? a.limb[k] << rest : 0;
  if (rest != 0 && k + 1 < N) bits |= a.limb[k + 1] >> (64 - rest);
  return bits;
}

// RealFromFixed: a, truncated to an extended real (0 for zero).
template <FixedPoint F>
constexpr Real RealFromFixed(const F& a) {
  const int N = LIMB_COUNT(a);
  const int top = LeadingBit(a);
  if (top == 64 * N) return 0;
  return RealFromMantissa(BitsFrom(a, top), 63 - top);
}

// RoundFixed: stores in `rounded` the extended real nearest to a (0 < a < 2^64) and returns
// whether every value within `error` of a rounds to it too. It cannot tell when the bits
// below the rounding bit run out of the number.
template <FixedPoint F>
constexpr bool RoundFixed(const F& a, const F& error, Real& rounded) {
  const int N = LIMB_COUNT(a);
  const int top = LeadingBit(a);
  const int roundingBit = top + 64;
  rounded = RealFromFixed(a);
  if (roundingBit >= 64 * N) return false;
  // The rest below the last kept bit, against the half unit there.
  F rest = a;
  for (int k = 0; k < N; ++k) {
    const int first = 64 * k;
    if (first + 64 <= roundingBit)
      rest.limb[k] = 0;
    else if (first < roundingBit)
      rest.limb[k] &= ~Limb{0} >> (roundingBit - first);
  }
  F half;
  SIZE_LIKE(half, a);
  PlaceBits(half, Limb{1} << 63, roundingBit);
  const bool above = !Less(rest, half);
  const F distance = above ? Subtract(rest, half) : Subtract(half, rest);
  const bool far = Less(error, distance);
  Limb mantissa = BitsFrom(a, top);
  int exponent = 63 - top;
  if (above) {
    if (mantissa == ~Limb{0}) {
      mantissa = Limb{1} << 63;
      ++exponent;
    } else {
      ++mantissa;
    }
  }
  rounded = RealFromMantissa(mantissa, exponent);
  return far;
}

// The same for an error of `units` units of the last limb.
template <FixedPoint F>
constexpr bool RoundFixed(const F& a, Limb units, Real& rounded) {
  const int N = LIMB_COUNT(a);
  F error;
  SIZE_LIKE(error, a);
  error.limb[N - 1] = units;
  return RoundFixed(a, error, rounded);
}

}  // namespace trig
