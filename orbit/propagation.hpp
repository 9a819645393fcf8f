// Two-body motion of the Kepler elements in time.
#pragma once

#include "orbit/vec3.hpp"
#include "real/real.hpp"

// 1/240 = 360/86400: revolutions per day to degrees per second.
inline constexpr Real DEG_PER_S_FACTOR = RealFromBits(0x3FF7, 0x8888888888888889);

// PropagateElements: given the elements (shape a km, e, i degrees; angles Omega, omega,
// M degrees) at time t0 (s), returns those at t1 (s, earlier or later): the shape and the
// orientation unchanged, the mean anomaly moved at the mean motion of a and not reduced to
// any range. The inputs are copies, so the outputs may be the same Vec3s as the inputs.
void PropagateElements(Real t0, Vec3 shape, Vec3 angles, Real t1, Vec3& shapeOut, Vec3& anglesOut);
