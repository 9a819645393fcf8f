// The ladder's run-time rung (accurate.hpp): its numbers are LongFixed, its constants computed
// at its precision (long_constants.hpp), the algorithms those of the first rung (ladder.hpp).
#include "trig/accurate.hpp"
#include "trig/ladder.hpp"

namespace trig {

namespace {

// Above the first rung the fraction's limbs double until a precision settles the rounding:
// some precision does, as the exact value is no midpoint (accurate.hpp). Each computes its
// constants anew.
template <typename Rung>
LadderResult ClimbLongRungs(const Rung& rung, int inflation) {
  for (int limbs = FIRST_LONG_LIMBS;; limbs = 2 * limbs - 1) {
    const LongConstants constants = LongConstantsOf(limbs);
    Real rounded = 0;
    if (rung.Round(LongRungOf(constants), inflation, rounded)) return {rounded, limbs};
  }
}

}  // namespace

LadderResult SinOnLongRungs(Real x, unsigned shift, int inflation) {
  return ClimbLongRungs(SinRung{x, shift}, inflation);
}

LadderResult ArcTanOnLongRungs(Real a, const FastValue& approximation, int inflation) {
  return ClimbLongRungs(ArcTanRung{a, approximation}, inflation);
}

SignedOf<LongFixed> SinValue(Real x, const LongConstants& constants) {
  return SinOfQuadrant(LongRungOf(constants), x, 0);
}

SignedOf<LongFixed> CosValue(Real x, const LongConstants& constants) {
  return SinOfQuadrant(LongRungOf(constants), x, 1);
}

LongFixed ArcTanValue(Real a, const FastValue& approximation, const LongConstants& constants) {
  return ArcTanValue(LongRungOf(constants), a, approximation);
}

}  // namespace trig
