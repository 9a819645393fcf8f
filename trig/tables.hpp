// The constants of the sine, cosine and arctangent, as exact bit patterns and integers
// (tools/trig_tables.cpp computes them with MPFR; trig/tables_test.cpp checks every one).
#pragma once

#include <cstdint>

#include "real/one_based.hpp"
#include "real/real.hpp"
#include "trig/wide.hpp"

namespace trig {

// The bits of 2/pi after the binary point, 64 to a word, most significant first, behind
// TWO_OVER_PI_ZERO_WORDS words of zeros: so the bits of weight 2^-1, 2^-2, ... start at bit 128
// of the table, and a window may start up to 128 bits before them. The accurate reduction on
// N limbs reads N + 1 words from bit 16383 + 63 on for the largest exponent, and the word after
// them for the shift: 259 + N words hold that, 264 for the ladder's first rung, 5 limbs (the
// bits up to 2^-16768; the fast reduction reads no further).
inline constexpr int TWO_OVER_PI_ZERO_WORDS = 2;
inline constexpr int TWO_OVER_PI_WORDS = 264;
extern const std::uint64_t TWO_OVER_PI_BITS[TWO_OVER_PI_WORDS];

// pi/2 in fixed point: the integer limb 1, then 4 limbs of the fraction, truncated (for the
// accurate path's first rung, 5 limbs).
inline constexpr int HALF_PI_LIMB_COUNT = 5;
extern const std::uint64_t HALF_PI_LIMBS[HALF_PI_LIMB_COUNT];

// pi/2 in units of 2^-191, nearest: its high limb and its two low limbs.
inline constexpr Limb HALF_PI_192_HIGH = 0xC90FDAA22168C234;
inline constexpr Wide HALF_PI_192_LOW = WideOf(0xC4C6628B80DC1CD1, 0x29024E088A67CC74);
// pi/2 in units of 2^-127, nearest: the top 128 bits of that, as its last limb is below a half.
inline constexpr Wide HALF_PI_127 = WideOf(HALF_PI_192_HIGH, HighLimb(HALF_PI_192_LOW));
static_assert(LowLimb(HALF_PI_192_LOW) < Limb{1} << 63);

// A value below 1 in units of 2^-128: its high and its low limb.
struct WideBits {
  std::uint64_t high;
  std::uint64_t low;
};

constexpr Wide WideOf(WideBits bits) { return WideOf(bits.high, bits.low); }

// |sin| and |cos| of j/128 for j = 1..804, in units of 2^-128, nearest: the first
// REDUCED_TABLE_SIZE serve the reduced arguments (the last of them slightly exceed
// pi/4 = 100.53/128), all of them the arguments of the direct path up to 804.5/128, beyond 2 pi
// (kernels.hpp). sin j/128 is negative from j = SINE_NEGATIVE_FROM on (pi = 402.12/128),
// cos j/128 from COSINE_NEGATIVE_FROM to COSINE_NEGATIVE_TO (pi/2 = 201.06/128,
// 3 pi/2 = 603.19/128).
inline constexpr int SIN_COS_TABLE_BITS = 7;
inline constexpr int SIN_COS_TABLE_SIZE = 804;
inline constexpr int REDUCED_TABLE_SIZE = 101;
inline constexpr Limb SINE_NEGATIVE_FROM = 403;
inline constexpr Limb COSINE_NEGATIVE_FROM = 202;
inline constexpr Limb COSINE_NEGATIVE_TO = 603;
struct SinCosEntry {
  WideBits sin;
  WideBits cos;
};
extern const OneBased<SinCosEntry, SIN_COS_TABLE_SIZE> SIN_COS_TABLE;

// atan(j/128) for j = 0..128, in units of 2^-128, nearest.
inline constexpr int ARC_TAN_TABLE_BITS = 7;
inline constexpr int ARC_TAN_TABLE_SIZE = 129;
extern const WideBits ARC_TAN_TABLE[ARC_TAN_TABLE_SIZE];

// The largest extended real below pi/4: up to it an argument is its own reduced argument.
inline constexpr Real PI_OVER_4_BELOW = RealFromBits(0x3FFE, 0xC90FDAA22168C234);

}  // namespace trig
