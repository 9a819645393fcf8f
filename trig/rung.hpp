// The constants of a rung of the accurate path's ladder (accurate.hpp), for the code that is
// written once for both rungs: on the first rung of N limbs from the tables (TableRung<N>, an
// empty type: passed by value, it takes no register and no stack), on the run-time rung from
// the constants computed at its precision (LongRung).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "trig/fixed_point.hpp"
#include "trig/long_constants.hpp"
#include "trig/tables.hpp"

namespace trig {

template <int N>
struct TableRung {
  using Number = Fixed<N>;
  static constexpr int limbs = N;
  // The bits of 2/pi in the layout of TWO_OVER_PI_BITS.
  static constexpr const std::uint64_t (&twoOverPiBits)[TWO_OVER_PI_WORDS] = TWO_OVER_PI_BITS;
  // Room for N + EXTRA limbs.
  template <int EXTRA>
  using Scratch = Limb[N + EXTRA];
  // pi/2, truncated.
  static Fixed<N> HalfPi() {
    Fixed<N> halfPi;
    for (int k = 0; k < N; ++k) halfPi.limb[k] = HALF_PI_LIMBS[k];
    return halfPi;
  }
};

struct LongRung {
  using Number = LongFixed;
  int limbs;
  std::span<const Limb> twoOverPiBits;
  const LongConstants* constants;
  template <int EXTRA>
  using Scratch = std::vector<Limb>;
  // pi/2, below by less than 1 + 2^-154 units.
  LongFixed HalfPi() const { return constants->halfPi; }
};

inline LongRung LongRungOf(const LongConstants& constants) {
  return {LimbCount(constants.halfPi), constants.twoOverPiBits, &constants};
}

}  // namespace trig
