// Kepler elements to Cartesian position and velocity.
#pragma once

#include "orbit/vec3.hpp"

// ElementsToState: given the shape triple (a km, e with 0 <= e < 1, i degrees) and the angle
// triple (Omega, omega, M degrees, any value, not reduced), returns the position (km) and the
// velocity (km/s) in the frame of the elements. The inputs are copies, so an output may be the
// same Vec3 as an input. Solves Kepler's equation with SolveKeplerNewton, which sets
// NewtonIterCount. The true anomaly comes from arctan(tan(v - E)) + E, valid for e below
// 2 sqrt(2)/3.
void ElementsToState(Vec3 shape, Vec3 angles, Vec3& position, Vec3& velocity);
