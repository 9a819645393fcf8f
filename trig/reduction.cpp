#include "trig/reduction.hpp"

#include "trig/tables.hpp"

namespace {

// 1.5 2^63: added to x 2/pi, it leaves the nearest integer k in the last bits of the mantissa.
constexpr Real QUADRANT_SHIFTER = RealFromBits(0x403E, 0xC000000000000000);

// The 64 bits of the table of 2/pi from bit `position` on (bit 0 is the top bit of word 0).
Limb TwoOverPiBits(int position) {
  const int word = position / 64;
  const int rest = position % 64;
  Limb bits = TWO_OVER_PI_BITS[word] << rest;
  if (rest != 0) bits |= TWO_OVER_PI_BITS[word + 1] >> (64 - rest);
  return bits;
}

// The general path in fixed point, with the reduced argument normalised into two extended
// reals: 256 bits of fraction hold 180 beyond the closest approach, so the pair holds r within
// a relative 2^-126.
ReducedArgument ReduceLarge(Real x) {
  const FixedReduction<5> exact = ReduceExactly<5>(x);
  const Real hi = RealFromFixed(exact.r);
  const Real lo = RealFromFixed(Subtract(exact.r, FixedFromReal<5>(hi)));
  return exact.negative ? ReducedArgument{{-hi, -lo}, exact.quadrant}
                        : ReducedArgument{{hi, lo}, exact.quadrant};
}

}  // namespace

ReducedArgument ReduceArgument(Real x) {
  if (!(x < CODY_WAITE_LIMIT)) return ReduceLarge(x);
  // k < 2^20 and the parts have 44 bits, so k times each of the first three is exact, and
  // x - k CODY_WAITE_1 is exact (Sterbenz: k pi/2 lies within a factor 2 of x). The two sums
  // are exact; the tail's roundings, k CODY_WAITE_4's and the parts' own error (2^-196 k) stay
  // below 2^-126 |r| + 2^-173, a relative 2^-105 at the closest approach 2^-67.2.
  const Real shifted = x * TWO_OVER_PI + QUADRANT_SHIFTER;
  const auto quadrant = static_cast<unsigned>(MantissaOf(shifted) & 3);
  const Real k = shifted - QUADRANT_SHIFTER;
  const Real r0 = x - k * CODY_WAITE_1;
  const RealPair s1 = TwoSum(r0, -(k * CODY_WAITE_2));
  const RealPair s2 = TwoSum(s1.hi, -(k * CODY_WAITE_3));
  const Real tail = (s1.lo + s2.lo) - k * CODY_WAITE_4;
  return {FastTwoSum(s2.hi, tail), quadrant};
}

template <int N>
FixedReduction<N> ReduceExactly(Real x) {
  if (x <= PI_OVER_4_BELOW) return {FixedFromReal<N>(x), false, 0};
  // x = m 2^(e-63), 2/pi = sum of b_i 2^-i. The terms of x 2/pi with i <= e - 65 are
  // multiples of 4 and drop out; the window of L words from bit i = e - 64 on (bit i is bit
  // i + 127 of the table) gives x 2/pi mod 4 = P 2^(2 - 64 L), P = m window, below the
  // exact value by less than 2^(66 - 64 L).
  constexpr int L = N + 1;
  const int e = ExponentOf(x);
  const Limb m = MantissaOf(x);
  const int first = e + 63;
  Limb window[L];
  for (int t = 0; t < L; ++t) window[t] = TwoOverPiBits(first + 64 * t);
  Limb P[L + 1];
  Limb carry = 0;
  for (int t = L - 1; t >= 0; --t) {
    const DoubleLimb p = DoubleLimb{window[t]} * m + carry;
    P[t + 1] = static_cast<Limb>(p);
    carry = static_cast<Limb>(p >> 64);
  }
  P[0] = carry;
  // Bits 64 L - 1 and 64 L - 2 of P are k mod 4, those below the fraction.
  unsigned quadrant = static_cast<unsigned>(P[1] >> 62);
  Limb fraction[L];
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
  Fixed<N> f;
  for (int k = 1; k < N; ++k) f.limb[k] = fraction[k - 1];
  Fixed<N> halfPi;
  for (int k = 0; k < N; ++k) halfPi.limb[k] = HALF_PI_LIMBS[k];
  // f is within 1 unit (its truncation, with the window's 2^(66 - 64 L)), pi/2 within 1, the
  // product within 1 more: r within pi/2 + 1/2 + 1 < 4 units.
  return {Multiply(f, halfPi), negative, quadrant & 3};
}

template FixedReduction<5> ReduceExactly<5>(Real x);
template FixedReduction<9> ReduceExactly<9>(Real x);
