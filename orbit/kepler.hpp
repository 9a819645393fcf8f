// Mean motion and the two solvers of Kepler's equation E - e sin E = M.
//
// The domains that the headers of the orbit core state (here, elements_to_state.hpp,
// state_to_elements.hpp) are measured against the quad-precision reference of the tests.
// The report stays well inside them: e at most 0.94 in the second section and 0.7 in the
// sample orbits that the first and third convert, inclinations 47.7 to 109 degrees.
#pragma once

#include <cstdint>

#include "real/one_based.hpp"
#include "real/real.hpp"

// 86400/(2 pi): an angular rate in rad/s to revolutions per day.
inline constexpr Real RADS_TO_REV_PER_DAY = RealFromBits(0x400C, 0xD6DBF2C5EC2EC1E7);
// 1e-15 rad: the solvers stop once an update moves E by no more than this. The stored pattern
// is one unit in the last place above the extended number nearest to 1e-15.
inline constexpr Real KEPLER_TOLERANCE = RealFromBits(0x3FCD, 0x901D7CF73AB0ACDA);
// Updates of the last solve plus one (the starting value counts as one step), 2 to 242: a
// solve performs at most 241 updates. (Constant-initialised; clang-tidy 14 takes the
// declaration for a dynamic initialisation when it analyses for wasm32.)
extern std::uint8_t SimpleIterCount;  // NOLINT(bugprone-dynamic-static-initializers)
extern std::uint8_t NewtonIterCount;  // NOLINT(bugprone-dynamic-static-initializers)

// The most values of E that one solve goes through: the start and 241 updates.
inline constexpr int KEPLER_MAX_COUNT = 242;

// The iterates of one solve, in order: E[1] the start, E[k] the value after k - 1 updates, up to
// E[count], the result; count is what the solver's counter reads.
struct KeplerTrace {
  int count;
  OneBased<Real, KEPLER_MAX_COUNT> E;
};

// MeanMotion: given the semi-major axis a (km), returns the mean motion in revolutions per day.
Real MeanMotion(Real a);

// SolveKeplerSimple: given the eccentricity e (0 <= e < 1) and the mean anomaly M (rad, any
// value, not reduced), returns the eccentric anomaly E (rad, near M) by fixed-point iteration
// E1 = M + e sin E; sets SimpleIterCount.
// Domain: it converges for every e < 1, but by a factor of only e |cos E| per update, so from
// e = 0.88 (none at 0.87) near M = 0 and M = pi the 241 updates end before the tolerance: the
// counter reads 242 and E is still off by up to 7e-14 degrees at e = 0.88, 2e-11 at 0.90,
// 7e-7 at 0.94 and 0.2 at 0.99.
Real SolveKeplerSimple(Real e, Real M);

// SolveKeplerNewton: the same by Newton's method, E1 = E - (E - e sin E - M) / (1 - e cos E);
// sets NewtonIterCount.
// Domain: 0 <= e <= 0.99355, where it ends, in at most 13 counts, within 1.6 units in the last
// place of the root times 1 / (1 - e cos E), the factor by which Kepler's equation passes on
// the rounding of M (3 units at e = 0.7, 15 at 0.94 near the perigee). From e = 0.99356 the
// start M + e sin M sends some M within a few degrees of a whole turn (3.1 to 3.7 degrees at
// e = 0.9936) into a cycle that runs to the cap: the counter reads 242 and E comes back
// anywhere, up to 7e60 rad measured.
Real SolveKeplerNewton(Real e, Real M);

// SolveKeplerSimple, SolveKeplerNewton with their iterates: the same solve, its result and its
// counter, with every value that E takes in `trace`, also where the solver takes the cap's
// iterate at once (the iterates then alternate between two values up to the cap).
Real SolveKeplerSimple(Real e, Real M, KeplerTrace& trace);
Real SolveKeplerNewton(Real e, Real M, KeplerTrace& trace);
