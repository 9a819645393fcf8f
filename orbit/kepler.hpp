// Mean motion and the two solvers of Kepler's equation E - e sin E = M.
#pragma once

#include <cstdint>

#include "driver/extended.hpp"

// 86400/(2 pi): an angular rate in rad/s to revolutions per day.
inline constexpr Real RADS_TO_REV_PER_DAY = RealFromBits(0x400C, 0xD6DBF2C5EC2EC1E7);
// 1e-15 rad: the solvers stop once an update moves E by no more than this. The stored pattern
// is one unit in the last place above the extended number nearest to 1e-15.
inline constexpr Real KEPLER_TOLERANCE = RealFromBits(0x3FCD, 0x901D7CF73AB0ACDA);
// The most updates one solve performs; the counters then read 242.
inline constexpr std::uint8_t KEPLER_MAX_UPDATES = 241;

// Updates of the last solve plus one (the starting value counts as one step), 2 to 242.
extern std::uint8_t SimpleIterCount;
extern std::uint8_t NewtonIterCount;

// MeanMotion: given the semi-major axis a (km), returns the mean motion in revolutions per day.
Real MeanMotion(Real a);

// SolveKeplerSimple: given the eccentricity e (0 <= e < 1) and the mean anomaly M (rad, any
// value, not reduced), returns the eccentric anomaly E (rad, near M) by fixed-point iteration
// E1 = M + e sin E; sets SimpleIterCount.
Real SolveKeplerSimple(Real e, Real M);

// SolveKeplerNewton: the same by Newton's method, E1 = E - (E - e sin E - M) / (1 - e cos E);
// sets NewtonIterCount.
Real SolveKeplerNewton(Real e, Real M);
