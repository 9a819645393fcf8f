// The fast path of Sin, Cos and ArcTan before its rounding test, for the tests that check its
// bounds and count which arguments it settles (the functions themselves inline the kernels).
#pragma once

#include "trig/kernels.hpp"

namespace trig {

// FastSinOrCos: given 2^-32 <= x <= the largest finite value, sin x (shift 0) or cos x
// (shift 1).
FastValue FastSinOrCos(Real x, unsigned shift);

// FastArcTan: given 2^-32 <= x < 2^65, arctan x.
FastValue FastArcTan(Real x);

// Settled: whether the value rounds surely.
inline bool Settled(const FastValue& v) {
  Real rounded;
  return RoundFast(v, rounded);
}

}  // namespace trig
