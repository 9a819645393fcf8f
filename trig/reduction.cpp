#include "trig/reduction.hpp"

#include <bit>

#include "trig/tables.hpp"

namespace trig {

namespace {

// The 64 bits of a table of 2/pi in the layout of TWO_OVER_PI_BITS from bit `position` on (bit
// 0 is the top bit of word 0).
template <typename Bits>
Limb TwoOverPiBits(const Bits& bits, int position) {
  const int word = position / 64;
  const int rest = position % 64;
  return (bits[word] << rest) | ((bits[word + 1] >> 1) >> (63 - rest));
}

// The 128 bits of a:b:c from bit `zeros` of a on, 0 <= zeros < 64.
Wide BitsFrom(Limb a, Limb b, Limb c, int zeros) {
  return (WideOf(a, b) << zeros) | ((c >> 1) >> (63 - zeros));
}

}  // namespace

ReducedArgument ReduceLargeArgument(Limb m, int e) {
  // x = m 2^(e-63), 2/pi = sum of b_i 2^-i. The terms of x 2/pi with i <= e - 65 are multiples
  // of 4 and drop out; the window W of the four words from bit i = e - 64 on (bit i is bit
  // i + 127 of the table) gives x 2/pi mod 4 = P 2^-254 + t, P = m W mod 2^256, where the
  // bits left out leave 0 <= t < 2^(e+1) 2^-(e+191) = 2^-190.
  const auto first = static_cast<unsigned>(e + 63);
  const unsigned shift = first % 64;
  const Limb* bits = TWO_OVER_PI_BITS + first / 64;
  const auto windowWord = [bits, shift](int t) {
    return (bits[t] << shift) | ((bits[t + 1] >> 1) >> (63 - shift));
  };
  Wide p = Wide{m} * windowWord(3);
  const Limb p3 = LowLimb(p);
  p = Wide{m} * windowWord(2) + HighLimb(p);
  const Limb p2 = LowLimb(p);
  p = Wide{m} * windowWord(1) + HighLimb(p);
  const Limb p1 = LowLimb(p);
  const Limb p0 = m * windowWord(0) + HighLimb(p);
  // The top two bits of P are k mod 4, the other 254 the fraction f = F 2^-256. From f = 1/2
  // on the nearest k is one more and x - k pi/2 = -(1 - f) pi/2: the ones' complement of F is
  // (1 - f) 2^256 - 1.
  const Limb flip = 0 - ((p0 >> 61) & 1);
  const Limb f0 = ((p0 << 2) | (p1 >> 62)) ^ flip;
  const Limb f1 = ((p1 << 2) | (p2 >> 62)) ^ flip;
  const Limb f2 = ((p2 << 2) | (p3 >> 62)) ^ flip;
  const Limb f3 = (p3 << 2) ^ flip;
  const auto quadrant = static_cast<unsigned>((p0 >> 62) + (flip & 1));
  // The closest approach keeps f or 1 - f above 2^-75.54 2/pi > 2^-76.19, so t (with the
  // complement's 2^-256) is within a relative 2^-113.81, and the leading bit of F lies in its
  // first two limbs. The 128 bits from it on, `top`, give f = top 2^(-128-zeros) (1 + d),
  // 0 <= d < 2^-127.
  int zeros;
  Wide top;
  if (f0 != 0) {
    zeros = std::countl_zero(f0);
    top = BitsFrom(f0, f1, f2, zeros);
  } else {
    zeros = std::countl_zero(f1);
    top = BitsFrom(f1, f2, f3, zeros);
    zeros += 64;
  }
  // |r| = f pi/2 = top HALF_PI_127 2^(-255-zeros): HALF_PI_127 is within a relative 2^-128,
  // the product (at least 2^126) within 3 units. In all within 2^-113.81 + 2^-124.4 + 2^-127 +
  // 2^-128 < 2^-113.80.
  Wide r = MultiplyHigh(top, HALF_PI_127);
  int exponent = -zeros;
  if ((HighLimb(r) >> 63) == 0) {
    r <<= 1;
    --exponent;
  }
  if (exponent >= FIXED_EXPONENTS) r >>= -1 - exponent;
  return {r, exponent, flip != 0, quadrant & 3};
}

// On the run-time rung the window's scratch is a std::vector, sized as it is declared.
template <typename Rung>
ReductionOf<typename Rung::Number> ReduceExactly(Rung rung, Real x) {
  using F = typename Rung::Number;
  const int N = rung.limbs;
  if (x <= PI_OVER_4_BELOW) return {FixedFromReal<F>(x, N), false, 0};
  // As in ReduceArgument, with the window of L words from bit i = e - 64 on: x 2/pi mod 4 =
  // P 2^(2 - 64 L), P = m window, below the exact value by less than 2^(66 - 64 L).
  const int L = N + 1;
  const int e = ExponentOf(x);
  const Limb m = MantissaOf(x);
  const int first = e + 63;
  typename Rung::template Scratch<1> window;
  SIZE_TO(window, L);
  for (int t = 0; t < L; ++t) window[t] = TwoOverPiBits(rung.twoOverPiBits, first + 64 * t);
  typename Rung::template Scratch<2> P;
  SIZE_TO(P, L + 1);
  Limb carry = 0;
  for (int t = L - 1; t >= 0; --t) {
    const Wide p = Wide{window[t]} * m + carry;
    P[t + 1] = static_cast<Limb>(p);
    carry = static_cast<Limb>(p >> 64);
  }
  P[0] = carry;
  // Bits 64 L - 1 and 64 L - 2 of P are k mod 4, those below the fraction.
  unsigned quadrant = static_cast<unsigned>(P[1] >> 62);
  typename Rung::template Scratch<1> fraction;
  SIZE_TO(fraction, L);
  for (int t = 0; t < L; ++t) fraction[t] = (P[t + 1] << 2) | (t + 2 <= L ? P[t + 2] >> 62 : 0);
  bool negative = false;
  if ((fraction[0] >> 63) != 0) {
    // Nearest k is one more: the fraction becomes 1 - fraction, negative.
    ++quadrant;
    negative = true;
    Limb borrow = 1;
    for (int t = L - 1; t >= 0; --t) {
      fraction[t] = ~fraction[t] + borrow;
      borrow = (borrow != 0 && fraction[t] == 0) ? 1 : 0;
    }
  }
  F f;
  SIZE_TO(f, N);
  for (int k = 1; k < N; ++k) f.limb[k] = fraction[k - 1];
  const F halfPi = rung.HalfPi();
  // f is within 1 + 2^-62 units (its truncation, with the window's 2^(66 - 64 L)), pi/2 within
  // 1, the product within 1 more: r within (1 + 2^-62) pi/2 + 1/2 + 1 < 3.08 units. On the
  // run-time rung 2/pi lies within 2.05 units of its last limb, of weight 2^(-64 (N + 257)),
  // which moves x 2/pi < 2^16384 2/pi by less than 2^-126.9 units of f, and pi/2 lies below by
  // less than 1 + 2^-154 units: r within (1 + 2^-62 + 2^-126.9) pi/2 + (1 + 2^-154)/2 + 1
  // < 3.08 units there too.
  return {Multiply(f, halfPi), negative, quadrant & 3};
}

template FixedReduction<5> ReduceExactly(TableRung<5> rung, Real x);
template ReductionOf<LongFixed> ReduceExactly(LongRung rung, Real x);

}  // namespace trig
