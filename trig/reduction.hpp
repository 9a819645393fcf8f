// Argument reduction: x - k pi/2 with k the nearest integer to x 2/pi, for every finite x, in
// integer arithmetic on the bits of 2/pi (Payne and Hanek).
//
// How close an extended real comes to a multiple of pi/2 settles the bits this needs. For
// x = m 2^(e-63) (m the 64-bit mantissa), |x - k pi/2| = pi/2 |m frac(2^(e-63) 2/pi) - k'|,
// and the continued fraction of frac(2^(e-63) 2/pi) bounds that from below over all m
// (tools/closest_approach.cpp): no extended real of exponent 0 to 19 comes closer to a
// multiple of pi/2 than 2^-67.22 (e = 9, reached by x = 563.915881319367886...), none of any
// exponent closer than 2^-75.54 (e = 10594, reached by RealFromBits(0x6961,
// 0xF28AB66522546EE1)): base-2 logarithms below. So the fast reduction carries
// x - k pi/2 to 191 bits below 2^20, 124 of them significant at the closest approach, and the
// fraction of x 2/pi to 254 bits above, 177 significant; the accurate one carries that
// fraction to 64 (N + 1) - 2 bits.
#pragma once

#include <bit>

#include "trig/fixed_point.hpp"
#include "trig/rung.hpp"
#include "trig/tables.hpp"
#include "trig/wide.hpp"

namespace trig {

inline constexpr double CLOSEST_APPROACH_BELOW_2_20 = -67.22;
inline constexpr double CLOSEST_APPROACH = -75.54;

// The relative bounds of the fast reduction below 2^20 and above, as base-2 logarithms (for
// the fixed-point form, from 2^-8 on, the truncation of |r| 2^128 adds 2^-128).
inline constexpr double CODY_WAITE_ERROR = -105.43;
inline constexpr double PAYNE_HANEK_ERROR = -113.80;

// The reduced argument of the fast path, |x - k pi/2| = |r| <= pi/4 + 2^-42 within a relative
// 2^-105.43 (the k found may be the other one next to x 2/pi): from 2^-8 on (exponent >= -8, the
// range of the kernels' table) in fixed point, r = |r| 2^128; below it normalised, with
// |r| = r 2^(exponent - 127) and the top bit of r set. x - k pi/2 is negative if `negative`;
// quadrant = k mod 4.
struct ReducedArgument {
  Wide r;
  int exponent;
  bool negative;
  unsigned quadrant;
};

// The smallest exponent of the fixed-point form.
inline constexpr int FIXED_EXPONENTS = -8;

// Below 2^20 the reduction subtracts k pi/2 from x in 192-bit integers (Cody and Waite, in
// fixed point); from there on it multiplies x by the bits of 2/pi (Payne and Hanek).
inline constexpr int CODY_WAITE_EXPONENTS = 20;

// ReduceLargeArgument: given the mantissa m (top bit set) and exponent e >= 20 of x, returns
// its reduced argument (within a relative 2^-113.80, and k the nearest integer).
ReducedArgument ReduceLargeArgument(Limb m, int e);

// ReduceArgument: given the mantissa m (top bit set) and the exponent e of a finite
// x >= pi/4, returns its reduced argument.
[[gnu::always_inline]] inline ReducedArgument ReduceArgument(Limb m, int e) {
  if (e >= CODY_WAITE_EXPONENTS) return ReduceLargeArgument(m, e);
  // k: x 2/pi = m T 2^(e - 127) with T = 2/pi 2^64 truncated, less under 2^(e - 63) <= 2^-44,
  // and the low limb of the product adds as much: k is the nearest integer, or the other one
  // next to x 2/pi within 2^-43 of a half.
  const Limb scaled = HighLimb(Wide{m} * TWO_OVER_PI_BITS[TWO_OVER_PI_ZERO_WORDS]);
  // -1 <= e < 20 here (x >= pi/4); the analyser also follows callers' paths outside it.
  const Limb k =
      ((scaled >> (62 - e)) + 1) >> 1;  // NOLINT(clang-analyzer-core.UndefinedBinaryOperatorResult)
  // In units of 2^-191, mod 2^192: x is m 2^(e + 128), k pi/2 is k times HALF_PI_192 (within
  // half a unit), so r = x - k pi/2 (|r| < 1) is within k/2 < 2^18.4 units, and the ones'
  // complement of a negative r adds one. r is no smaller than 2^-67.22 (the closest approach
  // below 2^20): within a relative 2^-105.43 with the 2^-127 of the 128 bits kept.
  const Wide low = Wide{k} * LowLimb(HALF_PI_192_LOW);
  const Wide middle = Wide{k} * HighLimb(HALF_PI_192_LOW) + HighLimb(low);
  const Limb high = k * HALF_PI_192_HIGH + HighLimb(middle);
  const Limb x2 = e >= 0 ? m << e : m >> 1;
  const Limb x1 = e >= 0 ? 0 : m << 63;
  const Wide r21 = WideOf(x2, x1) - WideOf(high, LowLimb(middle)) - (LowLimb(low) != 0 ? 1 : 0);
  const Limb flip = 0 - (HighLimb(r21) >> 63);
  const Limb r2 = HighLimb(r21) ^ flip;
  const Limb r1 = LowLimb(r21) ^ flip;
  const Limb r0 = (0 - LowLimb(low)) ^ flip;
  const auto quadrant = static_cast<unsigned>(k & 3);
  // From 2^-8 on, r2 >= 2^55 and |r| 2^128 is r shifted down by 63.
  if ((r2 >> 55) != 0) [[likely]]
    return {WideOf((r2 << 1) | (r1 >> 63), (r1 << 1) | (r0 >> 63)), 0, flip != 0, quadrant};
  // Normalised: r2 is zero only below 2^-63.
  if (r2 != 0) {
    const int zeros = std::countl_zero(r2);
    return {WideOf((r2 << zeros) | (r1 >> (64 - zeros)), (r1 << zeros) | (r0 >> (64 - zeros))),
            -zeros, flip != 0, quadrant};
  }
  const int zeros = std::countl_zero(r1);
  return {WideOf(r1, r0) << zeros, -64 - zeros, flip != 0, quadrant};
}

template <typename F>
struct ReductionOf {
  F r;
  bool negative;
  unsigned quadrant;
};
template <int N>
using FixedReduction = ReductionOf<Fixed<N>>;

// ReduceExactly: given a finite x > 0, its accurate reduction on a rung of the ladder (rung.hpp);
// x below pi/4 is its own reduced argument, exactly (for x >= 2^-(64 N - 130)). Defined for the
// first rung, N = 5, and the run-time rung.
template <typename Rung>
ReductionOf<typename Rung::Number> ReduceExactly(Rung rung, Real x);

}  // namespace trig
