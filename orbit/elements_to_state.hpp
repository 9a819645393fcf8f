// Kepler elements to Cartesian position and velocity.
#pragma once

#include "orbit/vec3.hpp"
#include "real/real.hpp"

// ElementsToState: given the shape triple (a km, e, i degrees) and the angle triple (Omega,
// omega, M degrees, any value, not reduced), returns the position (km) and the velocity
// (km/s) in the frame of the elements. The inputs are copies, so an output may be the same
// Vec3 as an input. Solves Kepler's equation with SolveKeplerNewton, which sets
// NewtonIterCount.
// Domain: a > 0 and 0 <= e <= 2 sqrt(2)/3 = 0.9428090. There the position is within 27 units
// of 2^-63 of its length up to e = 0.7, and within about 300 at e = 0.94 near the perigee,
// where Kepler's equation passes the rounding of M on by up to 1/(1 - e) and the orbit's
// speed by sqrt((1 + e)/(1 - e)). The true anomaly comes from arctan(tan(v - E)) + E, which
// takes v - E within 90 degrees: above 2 sqrt(2)/3 it is off by 180 degrees where v - E goes
// beyond, in a band of M on either side of the perigee (6.79 to 6.81 degrees from it at e =
// 0.9428091, 3.3 to 11.5 at e = 0.95), and the position comes out as its mirror image through
// the centre of the Earth.
void ElementsToState(Vec3 shape, Vec3 angles, Vec3& position, Vec3& velocity);

// AnomaliesOfMean: given the eccentricity e and the mean anomaly M (degrees, any value), returns
// the eccentric anomaly E and the true anomaly v (rad, near M in radians, not reduced) as
// ElementsToState finds them on its way; sets NewtonIterCount. Its domain is ElementsToState's.
void AnomaliesOfMean(Real e, Real M, Real& E, Real& v);
