// The report's first section: each sample orbit to a state and back, with the differences.
#pragma once

#include "orbit/vec3.hpp"
#include "real/real.hpp"

// RoundTripSection: for each of the six sample orbits draws Omega, omega and M (whole
// degrees, three draws per orbit), writes its elements and mean motion, and writes the state
// beside the difference that one pass to elements and back leaves; 13 lines per orbit.
void RoundTripSection();

// RoundTripStates: given the elements, returns the state P1, V1 they give and the state P2,
// V2 of the elements recovered from P1, V1.
void RoundTripStates(Vec3 shape, Vec3 angles, Vec3& P1, Vec3& V1, Vec3& P2, Vec3& V2);

// RoundTripStates: the same, with the recovered elements in shapeBack and anglesBack.
void RoundTripStates(Vec3 shape, Vec3 angles, Vec3& P1, Vec3& V1, Vec3& shapeBack, Vec3& anglesBack,
                     Vec3& P2, Vec3& V2);

// The lines of one orbit: a, e, i; Omega, omega, M; the mean motion of a; one coordinate of the
// position (km) or of the velocity (km/s, written in m/s) beside second minus first.
void WriteShapeLines(Real a, Real e, Real i);
void WriteAngleLines(Real Omega, Real omega, Real M);
void WriteMeanMotionLine(Real a);
void WritePositionLine(Real first, Real second);
void WriteVelocityLine(Real first, Real second);
