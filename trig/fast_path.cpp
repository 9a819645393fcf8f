/*
 * Runs the kernels without rounding: sine and cosine after argument reduction, arctangent
 * directly.
 */
#include "trig/fast_path.hpp"

#include "trig/magnitude.hpp"

namespace trig {

FastValue FastSinOrCos(Real x, unsigned shift) {
  const ReducedArgument r = ReducedOf(MagnitudeOf(x));
  // Since cos x = sin(x + pi/2), shift 1 makes the sine's choice serve the cosine.
  const Choice choice = SinChoice(r, shift);
  return SinOrCosKernel(r.r, r.exponent, choice.cosine, choice.negative);
}

FastValue FastArcTan(Real x) {
  const Magnitude m = MagnitudeOf(x);
  return ArcTanKernel(m.mantissa, m.biased - REAL_EXPONENT_BIAS, false);
}

}  // namespace trig
