// The constants of the sine, cosine and arctangent, as exact bit patterns and integers
// (tools/trig_tables.cpp computes them with MPFR; trig/tables_test.cpp checks every one).
#pragma once

#include <cstdint>

#include "driver/extended.hpp"
#include "trig/exact_arithmetic.hpp"

// The bits of 2/pi after the binary point, 64 to a word, most significant first, behind
// TWO_OVER_PI_ZERO_WORDS words of zeros: so the bits of weight 2^-1, 2^-2, ... start at bit 128
// of the table, and a window may start up to 128 bits before them. 268 words hold the window of
// the accurate reduction of the largest exponent, 16383 (the bits up to 2^-16960).
inline constexpr int TWO_OVER_PI_ZERO_WORDS = 2;
inline constexpr int TWO_OVER_PI_WORDS = 268;
extern const std::uint64_t TWO_OVER_PI_BITS[TWO_OVER_PI_WORDS];

// pi/2 in fixed point: the integer limb 1, then eight limbs of the fraction, truncated.
inline constexpr int HALF_PI_LIMB_COUNT = 9;
extern const std::uint64_t HALF_PI_LIMBS[HALF_PI_LIMB_COUNT];

// sin and cos of j/128, j = 0..101 (the last reduced arguments slightly exceed pi/4 = 100.5/128):
// each the extended real nearest to the value and the one nearest to the rest.
inline constexpr int SIN_COS_TABLE_BITS = 7;
inline constexpr int SIN_COS_TABLE_SIZE = 102;
struct SinCosEntry {
  RealPair sin;
  RealPair cos;
};
extern const SinCosEntry SIN_COS_TABLE[SIN_COS_TABLE_SIZE];

// atan(j/64) and pi/2 - atan(j/64), j = 0..64, each as the nearest value and the nearest rest.
inline constexpr int ARC_TAN_TABLE_BITS = 6;
inline constexpr int ARC_TAN_TABLE_SIZE = 65;
struct ArcTanEntry {
  RealPair atan;
  RealPair complement;  // pi/2 - atan(j/64)
};
extern const ArcTanEntry ARC_TAN_TABLE[ARC_TAN_TABLE_SIZE];

// 2/pi, nearest.
inline constexpr Real TWO_OVER_PI = RealFromBits(0x3FFE, 0xA2F9836E4E44152A);
// The largest extended real below pi/4: up to it an argument is its own reduced argument.
inline constexpr Real PI_OVER_4_BELOW = RealFromBits(0x3FFE, 0xC90FDAA22168C234);
// pi/2, nearest: the arctangent of every argument of 2^65 and above.
inline constexpr Real HALF_PI_NEAREST = RealFromBits(0x3FFF, 0xC90FDAA22168C235);

// pi/2 = CODY_WAITE_1 + CODY_WAITE_2 + CODY_WAITE_3 + CODY_WAITE_4 + (below 2^-196): the
// first three are pi/2 and its rests cut to 44 significant bits, so that their products with a
// quadrant count below 2^20 are exact; the fourth is the rest, nearest.
inline constexpr Real CODY_WAITE_1 = RealFromBits(0x3FFF, 0xC90FDAA221600000);
inline constexpr Real CODY_WAITE_2 = RealFromBits(0x3FD3, 0x8C234C4C66200000);
inline constexpr Real CODY_WAITE_3 = RealFromBits(0x3FA7, 0x8B80DC1CD1200000);
inline constexpr Real CODY_WAITE_4 = RealFromBits(0x3F7B, 0x9024E088A67CC740);

// Taylor coefficients, nearest: sin h = h + h^3 (SIN_3 + h^2 (SIN_5 + ...)),
// cos h = 1 + h^2 (COS_2 + h^2 (COS_4 + ...)), atan u = u + u^3 (ATAN_3 + u^2 (ATAN_5 + ...)).
inline constexpr Real SIN_3 = RealFromBits(0xBFFC, 0xAAAAAAAAAAAAAAAB);
inline constexpr Real SIN_5 = RealFromBits(0x3FF8, 0x8888888888888889);
inline constexpr Real SIN_7 = RealFromBits(0xBFF2, 0xD00D00D00D00D00D);
inline constexpr Real SIN_9 = RealFromBits(0x3FEC, 0xB8EF1D2AB6399C7D);
inline constexpr Real COS_2 = RealFromBits(0xBFFE, 0x8000000000000000);
inline constexpr Real COS_4 = RealFromBits(0x3FFA, 0xAAAAAAAAAAAAAAAB);
inline constexpr Real COS_6 = RealFromBits(0xBFF5, 0xB60B60B60B60B60B);
inline constexpr Real COS_8 = RealFromBits(0x3FEF, 0xD00D00D00D00D00D);
inline constexpr Real ATAN_3 = RealFromBits(0xBFFD, 0xAAAAAAAAAAAAAAAB);
inline constexpr Real ATAN_5 = RealFromBits(0x3FFC, 0xCCCCCCCCCCCCCCCD);
inline constexpr Real ATAN_7 = RealFromBits(0xBFFC, 0x9249249249249249);
inline constexpr Real ATAN_9 = RealFromBits(0x3FFB, 0xE38E38E38E38E38E);
inline constexpr Real ATAN_11 = RealFromBits(0xBFFB, 0xBA2E8BA2E8BA2E8C);
