// The angles pi, pi/2 and -pi/2 as extended reals, and the arctangent of a point's angle.
#pragma once

#include "real/real.hpp"
#include "trig/trig.hpp"

// pi/2 nearest, and pi and -pi/2 from it exactly: the nearest to theirs too.
inline constexpr Real HALF_PI = RealFromBits(0x3FFF, 0xC90FDAA22168C235);
inline constexpr Real PI = 2 * HALF_PI;
inline constexpr Real MINUS_HALF_PI = -HALF_PI;

// ArcTan2: given y, sine-like, and x, cosine-like, returns the angle (rad) in
// -pi/2 <= angle < 3pi/2: arctan(y/x) on the right half-plane, arctan(y/x) + pi on the left,
// and pi/2 for x = 0 with y > 0, -pi/2 for x = 0 otherwise (so ArcTan2(0, 0) is -pi/2).
// (Forced inline natively: a call of its own would pass the extended reals through memory. Not
// in the WebAssembly module, where each copy of the software kind's operations costs its bytes,
// as in real/compact_real.hpp.)
#if defined(__wasm__)
#define ARC_TAN_2_INLINE inline
#else
#define ARC_TAN_2_INLINE [[gnu::always_inline]] inline
#endif
ARC_TAN_2_INLINE Real ArcTan2(Real y, Real x) {
  if (x == 0) return y > 0 ? HALF_PI : MINUS_HALF_PI;
  const Real t = ArcTan(y / x);
  return x > 0 ? t : t + PI;
}
