// Cartesian position and velocity to Kepler elements, and the arctangent of its angles.
#pragma once

#include "driver/extended.hpp"
#include "orbit/vec3.hpp"

// Below this sine of the inclination the orbit counts as equatorial: i is set to 0 and the
// sine is held at this floor, so that node and perigee stay computable.
inline constexpr Real MIN_SIN_INCL = RealFromBits(0x3FDA, 0xAFEBFF0BCB24AAFF);  // 1e-11

inline constexpr Real PI = RealFromBits(0x4000, 0xC90FDAA22168C235);
inline constexpr Real HALF_PI = RealFromBits(0x3FFF, 0xC90FDAA22168C235);
inline constexpr Real MINUS_HALF_PI = RealFromBits(0xBFFF, 0xC90FDAA22168C235);

// ArcTan2: given y, sine-like, and x, cosine-like, returns the angle (rad) in
// -pi/2 <= angle < 3pi/2: arctan(y/x) on the right half-plane, arctan(y/x) + pi on the left,
// and pi/2 for x = 0 with y > 0, -pi/2 for x = 0 otherwise (so ArcTan2(0, 0) is -pi/2).
Real ArcTan2(Real y, Real x);

// FoldDegrees: the angle (degrees, any value) brought into -180..180 by whole turns, adding
// 360 while below -180, then subtracting 360 while above 180; -180 and 180 stay as they are.
Real FoldDegrees(Real angle);

// StateToElements: given the position (km) and velocity (km/s) of an elliptic orbit with
// nonzero eccentricity and angular momentum, returns the shape triple (a km, e, i degrees)
// and the angle triple (Omega, omega, M degrees), each angle folded into -180..180 with both
// ends possible. The inputs are copies, so an output may be the same Vec3 as an input.
void StateToElements(Vec3 position, Vec3 velocity, Vec3& shape, Vec3& angles);
