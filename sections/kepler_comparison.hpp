// The report's second section: simple iteration against Newton's method on Kepler's equation.
#pragma once

#include <cstdint>

#include "real/real.hpp"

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

// SolveKeplerCase: given e and the true root Et (rad), builds M = Et - e sin Et, solves it by
// both methods, simple first, and returns their counters and errors.
void SolveKeplerCase(Real e, Real Et, KeplerCase& result);

// WriteKeplerRow: row k of the table: k, e, the true E (degrees) and each method's counter and
// error.
void WriteKeplerRow(int k, KeplerCase row);
