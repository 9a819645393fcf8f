/*
 * Passes the argument's magnitude to a kernel and returns its result unrounded.
 */
#include "trig/fast_path.hpp"

#include "trig/magnitude.hpp"

namespace trig {

FastValue FastSinOrCos(Real x, unsigned shift) {
  return FastSinOrCosOf(MagnitudeOf(x), shift, false);
}

FastValue FastArcTan(Real x) {
  const Magnitude m = MagnitudeOf(x);
  // The kernel takes the exponent unbiased: x = 1 gives 0.
  return ArcTanKernel(m.mantissa, m.biased - REAL_EXPONENT_BIAS, false);
}

}  // namespace trig
