// The fast path of Sin, Cos and ArcTan before its rounding test, for the tests that count
// which arguments it settles.
#pragma once

#include "trig/exact_arithmetic.hpp"

// A fast value: |f(x)| within `error` of value.hi + value.lo, and the sign of f(x).
struct FastValue {
  RealPair value;
  Real error;
  bool negative;
};

// FastSinOrCos: given 2^-32 <= x <= the largest finite value, sin x (shift 0) or cos x
// (shift 1).
FastValue FastSinOrCos(Real x, unsigned shift);

// FastArcTan: given 2^-32 <= x < 2^65, arctan x.
FastValue FastArcTan(Real x);

// Settled: whether the value rounds surely (then to value.hi).
inline bool Settled(const FastValue& v) { return RoundsSurely(v.value, v.error); }
