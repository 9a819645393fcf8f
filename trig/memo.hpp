// The memo of SinCos and ArcTan: the results of recent arguments, so that an argument met again
// costs a lookup instead of a reduction and the kernels (a run meets about a quarter of its
// SinCos arguments and a sixth of its arctangents more than once: the inclinations and nodes
// of the sample orbits in every conversion, a solver's last iterate once more, an angle
// recovered and converted anew). Sin and Cos alone keep none: in a run Sin is the simple
// iteration's, whose iterates seldom come back, and a memo there costs more than it saves.
// Each memo is a table of MEMO_SLOTS entries, one for each value of a hash of the argument's
// bits; a result takes the entry of its argument's hash, in place of what it held. A result is
// the function's, whichever path computed it, so a memo changes no bit of any result. The
// memos are per thread (trig.cpp), so that threads calling the functions at once (as the
// tests' sweeps do) keep theirs apart.
#pragma once

#include <cstdint>

#include "real/real.hpp"
#include "trig/magnitude.hpp"

namespace trig {

inline constexpr int MEMO_SLOT_BITS = 8;
inline constexpr unsigned MEMO_SLOTS = 1u << MEMO_SLOT_BITS;

// The key of an argument: its sign and exponent word and its mantissa. Only finite arguments
// from 2^-32 on are kept, so the key of an empty entry, zero, is no argument's.
struct MemoKey {
  Limb mantissa;
  unsigned signExponent;
};

inline MemoKey MemoKeyOf(const Magnitude& x) { return {x.mantissa, x.signExponent}; }

// MemoSlot: the entry of a key, from the top bits of its bits times 2^64 over the golden ratio
// (Fibonacci hashing: the nearby mantissas of a solver's iterates spread over the table).
constexpr unsigned MemoSlot(const MemoKey& key) {
  return static_cast<unsigned>(((key.mantissa ^ key.signExponent) * 0x9E3779B97F4A7C15u) >>
                               (64 - MEMO_SLOT_BITS));
}

struct SinCosMemo {
  MemoKey key;
  Real sine;
  Real cosine;
};

struct ArcTanMemo {
  MemoKey key;
  Real value;
};

constexpr bool SameKey(const MemoKey& a, const MemoKey& b) {
  return a.mantissa == b.mantissa && a.signExponent == b.signExponent;
}

}  // namespace trig
