#include "orbit/kepler.hpp"

#include <cmath>

#include "orbit/constants.hpp"
#include "orbit/sin_cos.hpp"

std::uint8_t SimpleIterCount = 0;
std::uint8_t NewtonIterCount = 0;

Real MeanMotion(Real a) { return std::sqrt(MU / ((a * a) * a)) * RADS_TO_REV_PER_DAY; }

Real SolveKeplerSimple(Real e, Real M) {
  // The starting value is itself one step of the iteration from E = M.
  Real E = M + e * std::sin(M);
  Real E1 = E;
  Real delta = 1;
  std::uint8_t count = 0;
  while (delta > KEPLER_TOLERANCE && count < KEPLER_MAX_UPDATES) {
    E1 = M + e * std::sin(E);
    delta = std::fabs(E - E1);
    E = E1;
    ++count;
  }
  SimpleIterCount = static_cast<std::uint8_t>(count + 1);
  return E1;
}

Real SolveKeplerNewton(Real e, Real M) {
  Real E = M + e * std::sin(M);
  Real E1 = E;
  Real delta = 1;
  std::uint8_t count = 0;
  while (delta > KEPLER_TOLERANCE && count < KEPLER_MAX_UPDATES) {
    Real sinE;
    Real cosE;
    SinCos(E, sinE, cosE);
    const Real f = (E - e * sinE) - M;
    const Real d = 1 - e * cosE;
    E1 = E - f / d;
    delta = std::fabs(E - E1);
    E = E1;
    ++count;
  }
  NewtonIterCount = static_cast<std::uint8_t>(count + 1);
  return E1;
}
