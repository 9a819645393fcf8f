// Unsigned 128-bit integers for the fixed-point arithmetic of the sine, cosine and arctangent.
// A fixed-point value v is held as the integer v 2^s for a scale s stated where it is used (most
// often 128: "units" of 2^-128); the products below truncate.
#pragma once

#include <cstdint>

namespace trig {

using Limb = std::uint64_t;
__extension__ using Wide = unsigned __int128;
__extension__ using SignedWide = __int128;

constexpr Limb HighLimb(Wide a) { return static_cast<Limb>(a >> 64); }
constexpr Limb LowLimb(Wide a) { return static_cast<Limb>(a); }
constexpr Wide WideOf(Limb high, Limb low) { return (Wide{high} << 64) | low; }

// MultiplyHigh: given a and b, returns a b 2^-128, below the exact value by less than 3 (the
// two middle products lose their low halves, the product of the low limbs is left out).
constexpr Wide MultiplyHigh(Wide a, Wide b) {
  const Wide middle =
      Wide{HighLimb(Wide{HighLimb(a)} * LowLimb(b))} + HighLimb(Wide{LowLimb(a)} * HighLimb(b));
  return Wide{HighLimb(a)} * HighLimb(b) + middle;
}

// Square: given a, returns a^2 2^-128, below the exact value by less than 3.
constexpr Wide Square(Wide a) {
  return Wide{HighLimb(a)} * HighLimb(a) + (Wide{HighLimb(Wide{HighLimb(a)} * LowLimb(a))} << 1);
}

// Complemented: a with both limbs xored with `mask` (all ones or zero): its ones' complement or
// a itself.
constexpr Wide Complemented(Wide a, Limb mask) {
  return WideOf(HighLimb(a) ^ mask, LowLimb(a) ^ mask);
}

// MultiplyHighLimb: given a and b, returns a b 2^-64, truncated (below by less than 1).
constexpr Limb MultiplyHighLimb(Limb a, Limb b) { return HighLimb(Wide{a} * b); }

}  // namespace trig
