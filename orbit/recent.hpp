// RecentValues: the values of the last two keys that a pure function of Reals was asked for, for
// the software kind's run, where the propagation asks again for what the step before computed
// and each of its operations costs tens of instructions (the x87's one). A key is one or more
// Reals, matched by their encodings (-0 is not +0, and a NaN's payload counts). A caller keeps
// only values computed without a fault, so that what it finds here it would compute again
// without one. Each caller keeps its memo per thread (thread_local), as the trigonometry keeps
// its own, so that threads converting at once keep theirs apart.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "real/real.hpp"

#if SEMINAR_SOFTWARE_REAL

template <std::size_t KEY_REALS, typename Value>
struct RecentValues {
  struct Entry {
    bool known;
    std::array<Real, KEY_REALS> key;
    Value value;
  };
  std::array<Entry, 2> entries;  // the last used first
};

namespace recent_values {

template <std::size_t KEY_REALS>
bool SameEncodings(const std::array<Real, KEY_REALS>& a, const std::array<Real, KEY_REALS>& b) {
  for (std::size_t k = 0; k < KEY_REALS; ++k)
    if (a[k].signExponent != b[k].signExponent || a[k].mantissa != b[k].mantissa) return false;
  return true;
}

}  // namespace recent_values

// FindRecent: the value kept for `key`, or nullptr; a value found becomes the last used.
template <std::size_t KEY_REALS, typename Value>
const Value* FindRecent(RecentValues<KEY_REALS, Value>& recent,
                        const std::array<Real, KEY_REALS>& key) {
  auto& [latest, older] = recent.entries;
  if (latest.known && recent_values::SameEncodings(latest.key, key)) return &latest.value;
  if (older.known && recent_values::SameEncodings(older.key, key)) {
    std::swap(latest, older);
    return &latest.value;
  }
  return nullptr;
}

// KeepRecent: `value` for `key`, in place of the older of the two.
template <std::size_t KEY_REALS, typename Value>
void KeepRecent(RecentValues<KEY_REALS, Value>& recent, const std::array<Real, KEY_REALS>& key,
                const Value& value) {
  recent.entries[1] = recent.entries[0];
  recent.entries[0] = {true, key, value};
}

// IsNormalEncoding: x normal (its exponent neither 0 nor all ones), as the arithmetic gives no
// unnormals: neither a NaN, an infinity, a zero nor a subnormal.
constexpr bool IsNormalEncoding(Real x) {
  const unsigned exponent = x.signExponent & REAL_EXPONENT_MASK;
  return exponent != 0 && exponent != REAL_EXPONENT_MASK;
}

#endif
