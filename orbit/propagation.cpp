#include "orbit/propagation.hpp"

#include "orbit/kepler.hpp"
#include "orbit/recent.hpp"
#include "real/compact_real.hpp"

namespace {

// The mean motion of a in degrees per second. In CompactReal, as the conversions
// (real/compact_real.hpp).
Real DegreesPerSecond(Real a) {
#if SEMINAR_SOFTWARE_REAL
  // The propagation moves the same elements on every step forward, the converted elements
  // between (orbit/recent.hpp). The rate is the first thing computed, so a propagation's faults
  // keep their order; only a normal rate is kept: each fault of the mean motion leaves a NaN,
  // an infinity or a zero, and one of the product an infinity.
  thread_local RecentValues<1, Real> recent{};
  if (const Real* k = FindRecent(recent, {a})) return *k;
  const Real k = ValueOf(MeanMotion(a) * CompactReal{DEG_PER_S_FACTOR});
  if (IsNormalEncoding(k)) KeepRecent(recent, {a}, k);
  return k;
#else
  return ValueOf(MeanMotion(a) * CompactReal{DEG_PER_S_FACTOR});
#endif
}

}  // namespace

void PropagateElements(Real t0, Vec3 shape, Vec3 angles, Real t1, Vec3& shapeOut, Vec3& anglesOut) {
  const CompactReal k = DegreesPerSecond(shape[1]);
  const Real M = angles[3];
  shapeOut = shape;
  anglesOut = angles;
  anglesOut[3] = ValueOf((CompactReal{t1} - t0) * k + M);
}
