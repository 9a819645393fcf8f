// The report's second section: simple iteration against Newton's method on Kepler's equation.
#pragma once

#include <cstdint>

#include "real/real.hpp"

inline constexpr int KEPLER_ROWS = 25;

// KeplerComparisonSection: two header lines, then 25 rows, each from an eccentricity and a
// true eccentric anomaly drawn in that order (50 draws).
void KeplerComparisonSection();

// One row's case and results: the solvers' counters and errors (degrees, signed).
struct KeplerCase {
  Real e;
  Real Et;  // the true eccentric anomaly, rad
  std::uint8_t simpleCount;
  Real dEs;
  std::uint8_t newtonCount;
  Real dEn;
};

// DrawEccentricity: the eccentricity of row k: 0 to 0.010 by 0.001 for rows 1 to 8, 0 to 0.10
// by 0.01 for rows 9 to 16, 0 to 0.94 by 0.01 for rows 17 to 25; one draw.
Real DrawEccentricity(int k);

// SolveKeplerCase: given e and the true root Et (rad), builds M = Et - e sin Et, solves it by
// both methods, simple first, and returns their counters and errors.
void SolveKeplerCase(Real e, Real Et, KeplerCase& result);

void WriteKeplerHeader();
void WriteKeplerRow(int k, KeplerCase row);
