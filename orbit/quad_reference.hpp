// Quad-precision (113-bit) conversions between elements and state, for the tests: an
// independent route through the same mathematics, whose own rounding lies some 2^-49 below
// that of the extended routines it checks.
#pragma once

#include <quadmath.h>

#include "orbit/vec3.hpp"

using Quad = __float128;

struct QuadVec3 {
  Quad x;
  Quad y;
  Quad z;
};

// The elements of an orbit: a (km), e, and i, Omega, omega, M in radians.
struct QuadElements {
  Quad a;
  Quad e;
  Quad i;
  Quad Omega;
  Quad omega;
  Quad M;
};

// QuadElementsToState: the position (km) and velocity (km/s) of the extended elements
// (degrees as in ElementsToState), with the extended MU and DEG_TO_RAD taken as exact, so
// that the comparison measures the routine's rounding and not its constants. The eccentric
// anomaly comes from Newton's method to full quad precision, the true anomaly from the
// half-angle formula.
void QuadElementsToState(Vec3 shape, Vec3 angles, QuadVec3& position, QuadVec3& velocity);

// QuadStateToElements: the elements of the extended state, angles in radians in -pi..pi,
// from the vis-viva integral, the eccentricity vector and the angular momentum vector.
void QuadStateToElements(Vec3 position, Vec3 velocity, QuadElements& elements);

// LastPlace: the unit in the last place of an extended real of the magnitude of x.
Quad LastPlace(Quad x);

inline Quad Norm(const QuadVec3& v) { return sqrtq(v.x * v.x + v.y * v.y + v.z * v.z); }
