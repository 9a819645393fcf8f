#include "trig/trig.hpp"

#include "trig/accurate.hpp"
#include "trig/angles.hpp"
#include "trig/kernels.hpp"
#include "trig/magnitude.hpp"
#include "trig/memo.hpp"
#include "trig/reduction.hpp"
#include "trig/tables.hpp"

using namespace trig;

namespace {

// The memos of this thread (memo.hpp).
thread_local SinCosMemo SinCosMemos[MEMO_SLOTS];
thread_local ArcTanMemo ArcTanMemos[MEMO_SLOTS];

// The fast value rounded if the rounding test proves it, else the accurate value of sin or
// cos |x|, with the sign given.
inline Real Settle(const FastValue& fast, const Magnitude& x, bool negative,
                   Real (*accurate)(Limb, int)) {
  Real rounded;
  if (RoundFast(fast, rounded)) [[likely]]
    return rounded;
  const Real value = accurate(x.mantissa, x.biased - REAL_EXPONENT_BIAS);
  return negative ? -value : value;
}

// The sine (shift 0) or cosine (shift 1) of a finite x of magnitude m >= 2^-32, negated if
// `negative`. (Inlined in Sin and Cos alike, so that the kernel's values stay in registers.)
[[gnu::always_inline]] inline Real SinOrCos(const Magnitude& m, unsigned shift, bool negative) {
  return Settle(FastSinOrCosOf(m, shift, negative), m, negative,
                shift == 0 ? AccurateSin : AccurateCos);
}

}  // namespace

// An infinity, a NaN or a pattern that the arithmetic refuses gives what the x87's own
// arithmetic gives for it, x - x: a quiet NaN passes its payload on, a signaling one raises the
// invalid operation and gives its payload quieted, and an infinity or a refused pattern raises
// it and gives the default NaN. (x itself: BitsOfReal keeps no payload.)

Real Sin(Real x) {
  const Magnitude m = MagnitudeOf(x);
  if (Invalid(m)) [[unlikely]]
    return x - x;
  if (m.biased < TINY) [[unlikely]]
    return Tiny(m);
  return SinOrCos(m, 0, m.negative);
}

Real Cos(Real x) {
  const Magnitude m = MagnitudeOf(x);
  if (Invalid(m)) [[unlikely]]
    return x - x;
  if (m.biased < TINY) [[unlikely]]
    return 1;
  return SinOrCos(m, 1, false);
}

void SinCos(Real x, Real& sinX, Real& cosX) {
  const Magnitude m = MagnitudeOf(x);
  if (Invalid(m)) [[unlikely]] {
    sinX = cosX = x - x;
    return;
  }
  if (m.biased < TINY) [[unlikely]] {
    sinX = Tiny(m);
    cosX = 1;
    return;
  }
  const MemoKey key = MemoKeyOf(m);
  SinCosMemo& memo = SinCosMemos[MemoSlot(key)];
  if (SameKey(memo.key, key)) {
    sinX = memo.sine;
    cosX = memo.cosine;
    return;
  }
  FastValue sine;
  FastValue cosine;
  FastSinCosOf(m, sine, cosine);
  const Real s = Settle(sine, m, m.negative, AccurateSin);
  const Real c = Settle(cosine, m, false, AccurateCos);
  memo = {key, s, c};
  sinX = s;
  cosX = c;
}

Real ArcTan(Real x) {
  const Magnitude m = MagnitudeOf(x);
  if (m.biased >= ARC_TAN_HUGE) [[unlikely]] {
    // Beyond 2^65 and at the infinities pi/2; x - x of any other invalid x, as above.
    const bool infinite = m.mantissa == Limb{1} << 63;
    if (Invalid(m) && !infinite) return x - x;
    return m.negative ? MINUS_HALF_PI : HALF_PI;
  }
  if (m.biased < TINY) [[unlikely]]
    return Tiny(m);
  const MemoKey key = MemoKeyOf(m);
  ArcTanMemo& memo = ArcTanMemos[MemoSlot(key)];
  if (SameKey(memo.key, key)) return memo.value;
  const FastValue fast = ArcTanKernel(m.mantissa, m.biased - REAL_EXPONENT_BIAS, m.negative);
  Real rounded;
  if (!RoundFast(fast, rounded)) [[unlikely]] {
    const Real atan = AccurateArcTan(m.mantissa, m.biased - REAL_EXPONENT_BIAS, fast);
    rounded = m.negative ? -atan : atan;
  }
  memo = {key, rounded};
  return rounded;
}
