// Error-free transformations on extended reals (rounding to nearest, no overflow or underflow):
// the exact sum or product of two extended reals as an unevaluated sum hi + lo.
#pragma once

#include "driver/extended.hpp"

// A value held as hi + lo, |lo| at most about one unit in the last place of hi.
struct RealPair {
  Real hi;
  Real lo;
};

// TwoSum: a + b exactly, hi = a + b rounded (Knuth; any magnitudes).
inline RealPair TwoSum(Real a, Real b) {
  const Real hi = a + b;
  const Real bPart = hi - a;
  const Real aPart = hi - bPart;
  return {hi, (a - aPart) + (b - bPart)};
}

// FastTwoSum: a + b exactly, hi = a + b rounded, when a is 0 or the exponent of a is at least
// that of b (Dekker).
inline RealPair FastTwoSum(Real a, Real b) {
  const Real hi = a + b;
  return {hi, b - (hi - a)};
}

// Split: a = hi + lo with hi of at most 32 significant bits and lo of at most 31 (Veltkamp,
// with 2^32 + 1 for the 64-bit mantissa), so that products of halves are exact.
inline RealPair Split(Real a) {
  constexpr Real SPLITTER = 4294967297.0L;  // 2^32 + 1
  const Real c = SPLITTER * a;
  const Real hi = c - (c - a);
  return {hi, a - hi};
}

// TwoProduct: a b exactly, hi = a b rounded, from the splits of a and b (Dekker).
inline RealPair TwoProduct(Real a, RealPair aHalves, Real b, RealPair bHalves) {
  const Real hi = a * b;
  const Real lo =
      ((aHalves.hi * bHalves.hi - hi) + aHalves.hi * bHalves.lo + aHalves.lo * bHalves.hi) +
      aHalves.lo * bHalves.lo;
  return {hi, lo};
}

inline RealPair TwoProduct(Real a, Real b) { return TwoProduct(a, Split(a), b, Split(b)); }

// RoundsSurely: whether every value within `error` of hi + lo rounds to hi, given that
// hi + lo rounds to hi. Ties need no care: the values tested here (sines, cosines and
// arctangents of nonzero extended reals) are transcendental, never a midpoint. `error` must
// exceed the true bound by a margin of 2^-120 |hi| or more, which covers the rounding of
// lo +- error.
inline bool RoundsSurely(RealPair value, Real error) {
  return value.hi + (value.lo + error) == value.hi && value.hi + (value.lo - error) == value.hi;
}
