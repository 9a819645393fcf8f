// The report's second section: simple iteration against Newton's method on Kepler's equation.
#pragma once

#include <array>
#include <cstdint>

#include "orbit/kepler.hpp"
#include "real/real.hpp"

// KeplerComparisonSection: two header lines, then 25 rows, each from an eccentricity and a
// true eccentric anomaly drawn in that order (50 draws).
void KeplerComparisonSection();

// The rows draw their eccentricity by band: rows firstRow to lastRow take e = k step, k drawn
// from 0 to lastMultiple, step the extended real nearest to 10^-decimals.
struct EccentricityBand {
  int firstRow;
  int lastRow;
  Real step;
  int decimals;
  int lastMultiple;
};

inline constexpr std::array<EccentricityBand, 3> ECCENTRICITY_BANDS{{
    {1, 8, RealFromBits(0x3FF5, 0x83126E978D4FDF3B), 3, 10},    // 0 to 0.010 by 0.001
    {9, 16, RealFromBits(0x3FF8, 0xA3D70A3D70A3D70A), 2, 10},   // 0 to 0.10 by 0.01
    {17, 25, RealFromBits(0x3FF8, 0xA3D70A3D70A3D70A), 2, 94},  // 0 to 0.94 by 0.01
}};

// BandOfRow: the band of row k, 1 to 25.
constexpr const EccentricityBand& BandOfRow(int k) {
  return k <= ECCENTRICITY_BANDS[0].lastRow   ? ECCENTRICITY_BANDS[0]
         : k <= ECCENTRICITY_BANDS[1].lastRow ? ECCENTRICITY_BANDS[1]
                                              : ECCENTRICITY_BANDS[2];
}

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

// A case of the table step by step: the row's case and results, the mean anomaly M (rad) that
// both solvers are given, and the iterates of each solve.
struct KeplerCaseSteps {
  KeplerCase row;
  Real M;
  KeplerTrace simple;
  KeplerTrace newton;
};

// TraceKeplerCase: SolveKeplerCase(e, Et) with the iterates of both solves.
void TraceKeplerCase(Real e, Real Et, KeplerCaseSteps& steps);

// WriteKeplerRow: row k of the table: k, e, the true E (degrees) and each method's counter and
// error.
void WriteKeplerRow(int k, KeplerCase row);
