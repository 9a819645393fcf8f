#include "sections/kepler_comparison.hpp"

#include "orbit/constants.hpp"
#include "orbit/kepler.hpp"
#include "random/random.hpp"
#include "real/compact_real.hpp"
#include "report/report.hpp"
#include "trig/trig.hpp"

namespace {

constexpr int KEPLER_ROWS = 25;

// Draw: k times the step of band `b`, k drawn from 0 to its last multiple; one draw. (The band
// a constant, so that its step and count are the instruction's own.)
template <std::size_t b>
Real Draw() {
  return ValueOf(static_cast<CompactReal>(RandomInt(ECCENTRICITY_BANDS[b].lastMultiple + 1)) *
                 ECCENTRICITY_BANDS[b].step);
}

// DrawEccentricity: the eccentricity of row k, by its band.
Real DrawEccentricity(int k) {
  if (k <= ECCENTRICITY_BANDS[0].lastRow) return Draw<0>();
  if (k <= ECCENTRICITY_BANDS[1].lastRow) return Draw<1>();
  return Draw<2>();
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

// The case built backwards from the root Et, so the exact answer is known, solved by
// `solveSimple` and then `solveNewton`; M goes to `caseM`. Inlined into each caller, so that
// the report's has the code it had before the traced one came. In CompactReal (a few
// operations beside the solves, real/compact_real.hpp).
template <typename SolveSimple, typename SolveNewton>
[[gnu::always_inline]] inline void SolveCase(Real e, Real Et, SolveSimple solveSimple,
                                             SolveNewton solveNewton, KeplerCase& result,
                                             Real& caseM) {
  const Real M = ValueOf(CompactReal{Et} - CompactReal{e} * Sin(Et));
  const Real Es = solveSimple(e, M);
  result.simpleCount = SimpleIterCount;
  const Real En = solveNewton(e, M);
  result.newtonCount = NewtonIterCount;
  result.e = e;
  result.Et = Et;
  result.dEs = ValueOf((CompactReal{Es} - Et) * RAD_TO_DEG);
  result.dEn = ValueOf((CompactReal{En} - Et) * RAD_TO_DEG);
  caseM = M;
}

}  // namespace

void SolveKeplerCase(Real e, Real Et, KeplerCase& result) {
  Real M;
  SolveCase(
      e, Et, [](Real eccentricity, Real mean) { return SolveKeplerSimple(eccentricity, mean); },
      [](Real eccentricity, Real mean) { return SolveKeplerNewton(eccentricity, mean); }, result,
      M);
}

void TraceKeplerCase(Real e, Real Et, KeplerCaseSteps& steps) {
  SolveCase(
      e, Et,
      [&steps](Real eccentricity, Real mean) {
        return SolveKeplerSimple(eccentricity, mean, steps.simple);
      },
      [&steps](Real eccentricity, Real mean) {
        return SolveKeplerNewton(eccentricity, mean, steps.newton);
      },
      steps.row, steps.M);
}

void WriteKeplerRow(int k, KeplerCase row) {
  WriteInt(k, 3);
  WriteReal(row.e, 7, 3);
  WriteReal(ValueOf(RAD_TO_DEG * CompactReal{row.Et}), 10, 4);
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
    const Real Et = ValueOf(static_cast<CompactReal>(RandomInt(360)) * DEG_TO_RAD);
    KeplerCase row;
    SolveKeplerCase(e, Et, row);
    WriteKeplerRow(k, row);
  }
}
