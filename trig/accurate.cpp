#include "trig/accurate.hpp"

#include "trig/ladder.hpp"

namespace trig {

constinit const Factorials RECIPROCAL_FACTORIALS = FACTORIALS;

template <int N>
SignedFixed<N> SinValue(Real x) {
  return SinOfQuadrant(TableRung<N>{}, x, 0);
}

template <int N>
SignedFixed<N> CosValue(Real x) {
  return SinOfQuadrant(TableRung<N>{}, x, 1);
}

// The values at the compiled rungs' precisions (LADDER_LIMBS).
#define TRIG_LADDER_RUNG(N)                    \
  template SignedFixed<N> SinValue<N>(Real x); \
  template SignedFixed<N> CosValue<N>(Real x); \
  template Fixed<N> ArcTanValue(TableRung<N> rung, Real a, const FastValue& approximation);
TRIG_LADDER_RUNG(5)
TRIG_LADDER_RUNG(9)
TRIG_LADDER_RUNG(17)
TRIG_LADDER_RUNG(33)
TRIG_LADDER_RUNG(65)
#undef TRIG_LADDER_RUNG

namespace {

// Each rung rounds the value of its precision; the ladder climbs while a rung cannot settle
// the rounding, and above the compiled rungs goes on on the run-time ones (long_rungs.cpp).
template <int RUNG = 0, typename Rung>
LadderResult Climb(const Rung& rung, int inflation) {
  constexpr int N = LADDER_LIMBS[RUNG];
  Real rounded = 0;
  if (rung.Round(TableRung<N>{}, inflation, rounded)) return {rounded, N};
  if constexpr (RUNG + 1 < LADDER_RUNGS) {
    return Climb<RUNG + 1>(rung, inflation);
  } else {
    return rung.ClimbLongRungs(inflation);
  }
}

}  // namespace

LadderResult SinOnLadder(Real x, int inflation) { return Climb(SinRung{x, 0}, inflation); }

LadderResult CosOnLadder(Real x, int inflation) { return Climb(SinRung{x, 1}, inflation); }

LadderResult ArcTanOnLadder(Real a, const FastValue& approximation, int inflation) {
  return Climb(ArcTanRung{a, approximation}, inflation);
}

Real AccurateSin(Limb m, int e) { return SinOnLadder(RealFromMantissa(m, e), 0).rounded; }

Real AccurateCos(Limb m, int e) { return CosOnLadder(RealFromMantissa(m, e), 0).rounded; }

Real AccurateArcTan(Limb m, int e, const FastValue& approximation) {
  return ArcTanOnLadder(RealFromMantissa(m, e), approximation, 0).rounded;
}

}  // namespace trig
