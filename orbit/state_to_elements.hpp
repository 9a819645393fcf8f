// Cartesian position and velocity to Kepler elements.
#pragma once

#include "orbit/vec3.hpp"
#include "real/real.hpp"

// Below this sine of the inclination the orbit counts as equatorial: i is set to 0 and the
// sine is held at this floor, so that node and perigee stay computable. The computed sine is
// either 0 (cos i rounds to 1 or -1) or at least 3.3e-10, so the floor catches exactly 0.
inline constexpr Real MIN_SIN_INCL = RealFromBits(0x3FDA, 0xAFEBFF0BCB24AAFF);  // 1e-11

// StateToElements: given the position (km) and velocity (km/s) of an elliptic orbit, returns
// the shape triple (a km, e, i degrees) and the angle triple (Omega, omega, M degrees), each
// angle folded into -180..180 with both ends possible. The inputs are copies, so an output may
// be the same Vec3 as an input.
// Domain: negative energy, 0 < e <= 2 sqrt(2)/3 = 0.9428090 and an inclination away from 0
// and 180 degrees. There, for the sample orbits, a (relative), e, i and Omega (radians) are
// within 7 units of 2^-63 of the elements of the state; omega and M of a nearly circular orbit
// carry errors growing as 1/e (e times the error within 7 units), their sum does not (within
// 10). At the edges:
// - an exactly circular state (Laplace vector exactly 0) or an exactly equatorial one (z and vz
//   exactly 0) gives NaN for the angles, from 0/0: in a run, the invalid operation 207;
// - an inclination within about 2e-8 degrees of 0 or 180 comes back as 0; for 180 the node,
//   perigee and anomaly are then those of a plane turned over, and the state of the elements
//   returned is another orbit;
// - towards 0 and 180 degrees the inclination loses accuracy, from the rounding of cos i: its
//   relative error (that of 180 - i near 180) reaches about 1e-19 / sin^2 i, 1e-10 at 0.001
//   degree;
// - above 2 sqrt(2)/3 the eccentric anomaly from arctan(tan(E - v)) + v is off by 180 degrees
//   in the band of M where ElementsToState's true anomaly is, and M with it.
void StateToElements(Vec3 position, Vec3 velocity, Vec3& shape, Vec3& angles);
