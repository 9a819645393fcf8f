// The one rounding of the program's own arithmetic: to nearest, ties to even, of an integer by
// the 64 bits below its last place. SoftReal's results (real/soft_real.hpp, through its
// RoundPack) and the decimal digits (real/decimal.cpp) round through it alone.
#pragma once

#include <cstdint>

// RoundToNearestEven: high + low 2^-64 rounded to an integer, to nearest, ties to even; 0 when
// that is 2^64. `low` holds the bits below high's last place, its bit 0 standing for any
// nonzero bits below it too (sticky). The carry of low + low is the bit below the last place,
// and what is left of the sum the bits below that: nothing left at an exact half, where to even
// clears the last bit again, and for an exact value, which adds nothing.
[[gnu::always_inline]] inline constexpr std::uint64_t RoundToNearestEven(std::uint64_t high,
                                                                         std::uint64_t low) {
  std::uint64_t below = 0;
  std::uint64_t rounded = high + (__builtin_add_overflow(low, low, &below) ? 1 : 0);
  if (below == 0) rounded &= ~(low >> 63);
  return rounded;
}
