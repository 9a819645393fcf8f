#include "sections/kepler_comparison.hpp"

#include "orbit/constants.hpp"
#include "orbit/kepler.hpp"
#include "random/random.hpp"
#include "report/report.hpp"
#include "trig/trig.hpp"

namespace {

constexpr int KEPLER_ROWS = 25;

// The extended reals nearest to 0.001 and 0.01.
constexpr Real FINE_ECCENTRICITY_STEP = RealFromBits(0x3FF5, 0x83126E978D4FDF3B);
constexpr Real COARSE_ECCENTRICITY_STEP = RealFromBits(0x3FF8, 0xA3D70A3D70A3D70A);

// DrawEccentricity: the eccentricity of row k: 0 to 0.010 by 0.001 for rows 1 to 8, 0 to 0.10
// by 0.01 for rows 9 to 16, 0 to 0.94 by 0.01 for rows 17 to 25; one draw.
Real DrawEccentricity(int k) {
  if (k <= 8) return static_cast<Real>(RandomInt(11)) * FINE_ECCENTRICITY_STEP;
  if (k <= 16) return static_cast<Real>(RandomInt(11)) * COARSE_ECCENTRICITY_STEP;
  return static_cast<Real>(RandomInt(95)) * COARSE_ECCENTRICITY_STEP;
}

void WriteKeplerHeader() {
  WriteChar(' ', 20);
  WriteStr("simple iterations", 28);
  WriteStr("complex iterations", 28);
  WriteLine();

  WriteStr("  n", 0);
  WriteStr("      e", 0);
  WriteStr("         E", 0);
  WriteStr("     i", 0);
  WriteChar(' ', 20);
  WriteStr("dE", 0);
  WriteStr("     i", 0);
  WriteChar(' ', 20);
  WriteStr("dE", 0);
  WriteLine();
}

}  // namespace

void SolveKeplerCase(Real e, Real Et, KeplerCase& result) {
  // Built backwards from the root, so the exact answer is known.
  const Real M = Et - e * Sin(Et);
  const Real Es = SolveKeplerSimple(e, M);
  result.simpleCount = SimpleIterCount;
  const Real En = SolveKeplerNewton(e, M);
  result.newtonCount = NewtonIterCount;
  result.e = e;
  result.Et = Et;
  result.dEs = (Es - Et) * RAD_TO_DEG;
  result.dEn = (En - Et) * RAD_TO_DEG;
}

void WriteKeplerRow(int k, KeplerCase row) {
  WriteInt(k, 3);
  WriteReal(row.e, 7, 3);
  WriteReal(RAD_TO_DEG * row.Et, 10, 4);
  WriteInt(row.simpleCount, 6);
  WriteReal(row.dEs, 22, 16);
  WriteInt(row.newtonCount, 6);
  WriteReal(row.dEn, 22, 16);
  WriteLine();
}

void KeplerComparisonSection() {
  WriteKeplerHeader();
  for (int k = 1; k <= KEPLER_ROWS; ++k) {
    const Real e = DrawEccentricity(k);
    const Real Et = static_cast<Real>(RandomInt(360)) * DEG_TO_RAD;
    KeplerCase row;
    SolveKeplerCase(e, Et, row);
    WriteKeplerRow(k, row);
  }
}
