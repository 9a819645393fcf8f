// Physical and numerical constants, day offsets and the six sample orbits.
//
// Lengths in km, times in s, velocities in km/s, MU in km^3/s^2, angles in degrees; every
// constant with a stored 80-bit pattern is built from that pattern.
#pragma once

#include "real/one_based.hpp"
#include "real/real.hpp"

// Gravitational parameter of the Earth, 398600.448 km^3/s^2.
inline constexpr Real MU = RealFromBits(0x4011, 0xC2A10E5604189375);
// Equatorial radius of the Earth, 6378.14 km.
inline constexpr Real EARTH_RADIUS = RealFromBits(0x400B, 0xC7511EB851EB851F);
// pi/180 and 180/pi.
inline constexpr Real DEG_TO_RAD = RealFromBits(0x3FF9, 0x8EFA351294E9C8AE);
inline constexpr Real RAD_TO_DEG = RealFromBits(0x4004, 0xE52EE0D31E0FBDC3);

// The propagation intervals, days.
inline constexpr OneBased<Real, 7> DayOffsets{{0, 1, 10, 20, 50, 100, 500}};

constexpr int SAMPLE_ORBIT_COUNT = 6;

// Six sample orbits: semi-major axis a (km), eccentricity e, inclination i (degrees).
struct SampleOrbitTable {
  OneBased<Real, SAMPLE_ORBIT_COUNT> a;
  OneBased<Real, SAMPLE_ORBIT_COUNT> e;
  OneBased<Real, SAMPLE_ORBIT_COUNT> i;
};

// (Constant-initialised; clang-tidy 14 takes the declaration for a dynamic initialisation when
// it analyses for wasm32.)
extern SampleOrbitTable SampleOrbits;  // NOLINT(bugprone-dynamic-static-initializers)

// InitSampleOrbits: fills SampleOrbits, overwriting whatever it held.
void InitSampleOrbits();
