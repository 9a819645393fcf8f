#include "orbit/propagation.hpp"

#include "orbit/kepler.hpp"
#include "real/compact_real.hpp"

void PropagateElements(Real t0, Vec3 shape, Vec3 angles, Real t1, Vec3& shapeOut, Vec3& anglesOut) {
  // In CompactReal, as the conversions (real/compact_real.hpp).
  const CompactReal k = MeanMotion(shape[1]) * CompactReal{DEG_PER_S_FACTOR};  // degrees per second
  const Real M = angles[3];
  shapeOut = shape;
  anglesOut = angles;
  anglesOut[3] = ValueOf((CompactReal{t1} - t0) * k + M);
}
