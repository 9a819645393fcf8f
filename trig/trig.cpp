#include "trig/trig.hpp"

#include <cmath>
#include <limits>

#include "trig/accurate.hpp"
#include "trig/fast_path.hpp"
#include "trig/kernels.hpp"
#include "trig/reduction.hpp"
#include "trig/tables.hpp"

namespace {

// Below 2^-32, sin x = x - x^3/6 and arctan x = x - x^3/3 lie within half a unit in the last
// place of x (x^2/3 < 2^-65.5), and cos x = 1 - x^2/2 within half a unit of 1.
constexpr Real TINY = 0x1p-32L;
// From 2^65 on, arctan x = pi/2 - 1/x + ... lies within 2^-65 below pi/2, which is 0.232 units
// in the last place below its nearest extended real: the arctangent rounds to that.
constexpr Real ARC_TAN_HUGE = 0x1p65L;

// The reduced argument of a finite x >= 2^-32 as a magnitude and a sign.
struct Reduced {
  RealPair a;  // |r|
  bool negative;
  unsigned quadrant;
};

inline Reduced ReduceMagnitude(Real x) {
  if (x <= PI_OVER_4_BELOW) return {{x, 0}, false, 0};
  const ReducedArgument reduced = ReduceArgument(x);
  if (reduced.r.hi < 0) return {{-reduced.r.hi, -reduced.r.lo}, true, reduced.quadrant};
  return {reduced.r, false, reduced.quadrant};
}

// sin x for x = k pi/2 + r is sin r, cos r, -sin r, -cos r by k mod 4; cos x is sin(x + pi/2).
// Which of |r|'s sine and cosine that is, and its sign.
struct Choice {
  bool cosine;
  bool negative;
};

inline Choice SinChoice(const Reduced& r, unsigned shift) {
  const unsigned quadrant = (r.quadrant + shift) & 3;
  if ((quadrant & 1) == 0) return {false, r.negative != (quadrant == 2)};
  return {true, quadrant == 3};
}

inline FastValue Chosen(const Choice& choice, const RealPair& sine, const RealPair& cosine) {
  const RealPair& value = choice.cosine ? cosine : sine;
  return {value, (choice.cosine ? COS_KERNEL_ERROR : SIN_KERNEL_ERROR) * value.hi, choice.negative};
}

// The fast value if the rounding test proves it, else the accurate one (the signed sine or
// cosine of x).
inline Real Settle(const FastValue& fast, Real x, Real (*accurate)(Real)) {
  if (Settled(fast)) return fast.negative ? -fast.value.hi : fast.value.hi;
  return accurate(x);
}

}  // namespace

FastValue FastSinOrCos(Real x, unsigned shift) {
  const Reduced r = ReduceMagnitude(x);
  const Choice choice = SinChoice(r, shift);
  const RealPair value = choice.cosine ? CosKernel(r.a) : SinKernel(r.a);
  return Chosen(choice, value, value);
}

FastValue FastArcTan(Real x) {
  const RealPair value = ArcTanKernel(x);
  return {value, ARC_TAN_KERNEL_ERROR * value.hi, false};
}

Real Sin(Real x) {
  const Real magnitude = std::fabs(x);
  if (magnitude < TINY) return x;
  if (!(magnitude <= std::numeric_limits<Real>::max())) return x - x;
  const Real sine = Settle(FastSinOrCos(magnitude, 0), magnitude, AccurateSin);
  return x < 0 ? -sine : sine;
}

Real Cos(Real x) {
  const Real magnitude = std::fabs(x);
  if (magnitude <= TINY) return 1;
  if (!(magnitude <= std::numeric_limits<Real>::max())) return x - x;
  return Settle(FastSinOrCos(magnitude, 1), magnitude, AccurateCos);
}

void SinCos(Real x, Real& sinX, Real& cosX) {
  const Real magnitude = std::fabs(x);
  if (magnitude < TINY) {
    sinX = x;
    cosX = 1;
    return;
  }
  if (!(magnitude <= std::numeric_limits<Real>::max())) {
    sinX = cosX = x - x;
    return;
  }
  const Reduced r = ReduceMagnitude(magnitude);
  RealPair sine;
  RealPair cosine;
  SinCosKernel(r.a, sine, cosine);
  const Real s = Settle(Chosen(SinChoice(r, 0), sine, cosine), magnitude, AccurateSin);
  sinX = x < 0 ? -s : s;
  cosX = Settle(Chosen(SinChoice(r, 1), sine, cosine), magnitude, AccurateCos);
}

Real ArcTan(Real x) {
  const Real magnitude = std::fabs(x);
  if (magnitude < TINY) return x;
  if (!(magnitude < ARC_TAN_HUGE)) {
    if (magnitude != magnitude) return x + x;
    return x < 0 ? -HALF_PI_NEAREST : HALF_PI_NEAREST;
  }
  const FastValue fast = FastArcTan(magnitude);
  const Real atan = Settled(fast) ? fast.value.hi : AccurateArcTan(magnitude, fast.value);
  return x < 0 ? -atan : atan;
}
