// Argument reduction: x - k pi/2 with k the nearest integer to x 2/pi, for every finite x.
//
// How close an extended real comes to a multiple of pi/2 settles the bits this needs. For
// x = m 2^(e-63) (m the 64-bit mantissa), |x - k pi/2| = pi/2 |m frac(2^(e-63) 2/pi) - k'|,
// and the continued fraction of frac(2^(e-63) 2/pi) bounds that from below over all m
// (tools/closest_approach.cpp): no extended real of exponent 0 to 19 comes closer to a
// multiple of pi/2 than 2^-67.2 (e = 9, reached by x = 563.915881319367886...), none of any
// exponent closer than 2^-75.6 (e = 10594, reached there). So the fast
// path carries pi/2 to 196 bits (2^20 k times its error stays 2^-106 below the closest
// approach), and the accurate path carries the fraction of x 2/pi to 256 bits, 180 of them
// significant at the closest approach.
#pragma once

#include "trig/exact_arithmetic.hpp"
#include "trig/fixed_point.hpp"

// The argument of the kernels: x - quadrant pi/2 (mod 2 pi) = r.hi + r.lo within a relative
// 2^-100, |r.lo| below one unit in the last place of r.hi, |r| <= pi/4 (1 + 2^-40).
struct ReducedArgument {
  RealPair r;
  unsigned quadrant;  // k mod 4
};

// Below this the fast path subtracts k pi/2 in four parts (Cody and Waite); above it the
// general path multiplies by the bits of 2/pi (Payne and Hanek).
inline constexpr Real CODY_WAITE_LIMIT = 1048576.0L;  // 2^20

// ReduceArgument: given a finite x >= PI_OVER_4_BELOW, returns its reduced argument.
ReducedArgument ReduceArgument(Real x);

// The accurate reduction: x - quadrant pi/2 = (negative ? -r : r), with r in fixed point
// within 4 units of its last limb (below pi/4 + 2^-60).
template <int N>
struct FixedReduction {
  Fixed<N> r;
  bool negative;
  unsigned quadrant;
};

// ReduceExactly: given a finite x > 0, its accurate reduction; x below pi/4 is its own
// reduced argument, exactly (for x >= 2^-(64 N - 130)). Defined for N = 5 and 9.
template <int N>
FixedReduction<N> ReduceExactly(Real x);
