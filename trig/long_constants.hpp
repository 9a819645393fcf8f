// The constants of the ladder's run-time rung (accurate.hpp), computed at its precision by exact
// integer arithmetic, each within a proven bound: pi/2 by Machin's formula, 2/pi by Newton's
// iteration for the reciprocal of pi/2. (The first rung takes its own from the tables of
// tables.hpp, which reach its 5 limbs.)
//
//   const LongConstants constants = LongConstantsOf(17);
#pragma once

#include <vector>

#include "trig/fixed_point.hpp"

namespace trig {

// HalfPiBelow: pi/2 on `limbs` limbs (limbs >= 2), below the exact value by less than
// 1 + 2^-154 units.
LongFixed HalfPiBelow(int limbs);

// ReciprocalOfHalfPi: given pi/2 on its limbs from below by less than 1 + 2^-154 units
// (HalfPiBelow), 2/pi on as many limbs, within 2.05 units of the exact value.
LongFixed ReciprocalOfHalfPi(const LongFixed& halfPi);

// The words of 2/pi that the accurate reduction on N limbs reads beyond N (the window from
// bit 16383 + 63 on for the largest exponent, as for TWO_OVER_PI_WORDS).
inline constexpr int TWO_OVER_PI_EXTRA_WORDS = 259;

// The constants of the run-time rung on N limbs: pi/2 on N limbs, below by less than 1 + 2^-154
// units, and 2/pi in the layout of TWO_OVER_PI_BITS (TWO_OVER_PI_ZERO_WORDS words of zeros,
// then its fraction) on N + TWO_OVER_PI_EXTRA_WORDS words, within 2.05 units of their last
// one.
struct LongConstants {
  LongFixed halfPi;
  std::vector<Limb> twoOverPiBits;
};

LongConstants LongConstantsOf(int limbs);

}  // namespace trig
