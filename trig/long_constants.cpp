#include "trig/long_constants.hpp"

#include <cstdint>

#include "trig/tables.hpp"

namespace trig {

namespace {

// The guard limbs of Machin's sums below the limbs asked for.
constexpr int MACHIN_GUARD_LIMBS = 3;

// A sum of Machin's formula and the count of its terms.
struct Series {
  LongFixed sum;
  Limb terms;
};

// c atan(1/x) = sum over k of (-1)^k c x^-(2k+1) / (2k+1), for c < x < 2^16, on `limbs` limbs:
// p_0 = c/x and p_k = p_(k-1)/x^2, each truncated, lie below c x^-(2k+1) by less than
// e = x^2/(x^2 - 1) units (the errors e_k < e_(k-1)/x^2 + 1). Each term p_k/(2k+1), truncated,
// lies below its exact value by less than 1 + e/(2k+1) <= 1 + e units (2.05 for x = 5, 2.01
// for x = 239), in either direction in the alternating sum. The sum stops at the first p_k
// that is zero: the exact c x^-(2k+1) there is below e units, and the rest of the alternating
// series with decreasing terms no larger. So for n terms the sum is within (1 + e) n + e
// units, less than 3 n + 3 for both.
Series ArcTanOfReciprocal(Limb c, Limb x, int limbs) {
  LongFixed numerator = LongFixedOf(limbs);
  numerator.limb[0] = c;
  LongFixed power = DivideBySmall(numerator, x);
  Series series{power, 1};
  for (Limb k = 1;; ++k) {
    power = DivideBySmall(power, x * x);
    if (IsZero(power)) return series;
    const LongFixed term = DivideBySmall(power, 2 * k + 1);
    series.sum = (k % 2 == 1) ? Subtract(series.sum, term) : Add(series.sum, term);
    ++series.terms;
  }
}

}  // namespace

// Machin's formula pi/4 = 4 atan(1/5) - atan(1/239), so pi/2 = 8 atan(1/5) - 2 atan(1/239), on
// W = limbs + MACHIN_GUARD_LIMBS limbs: the two sums, of n terms in all, are within
// E = 3 n + 6 guard units (ArcTanOfReciprocal). Less E, the value lies below pi/2 by at most
// 2 E; cut to the limbs asked for, below by less than 1 + 2 E 2^-192 units. A term is summed
// while c x^-(2k+1) (c = 8, 2) is at least a unit, so n < 64 (W - 1) (1/(2 log2 5) +
// 1/(2 log2 239)) + 2 < 17.84 (W - 1) + 2, and below 2^31 limbs the value lies below pi/2 by
// less than 1 + 2^-154 units.
LongFixed HalfPiBelow(int limbs) {
  const int wide = limbs + MACHIN_GUARD_LIMBS;
  const Series fifth = ArcTanOfReciprocal(8, 5, wide);
  const Series reciprocal239 = ArcTanOfReciprocal(2, 239, wide);
  LongFixed bound = LongFixedOf(wide);
  bound.limb[static_cast<std::size_t>(wide - 1)] = 3 * (fifth.terms + reciprocal239.terms) + 6;
  const LongFixed below = Subtract(Subtract(fifth.sum, reciprocal239.sum), bound);
  LongFixed halfPi = LongFixedOf(limbs);
  for (int k = 0; k < limbs; ++k)
    halfPi.limb[static_cast<std::size_t>(k)] = below.limb[static_cast<std::size_t>(k)];
  return halfPi;
}

// Newton's iteration y' = y + y (1 - d y) for 1/d, d the pi/2 given, every product truncated
// (u a unit). With eps = 1 - d y exact, the computed 1 - d y lies in [eps, eps + u) and the
// product by y within u of its exact value, so y' = y (1 + eps) + theta, |theta| < (y + 1) u,
// and eps' = 1 - d y' = eps^2 - d theta: |eps'| < eps^2 + 2.58 u (y < 2/pi (1 + 2^-60),
// d <= pi/2). From y_0 = 1/d from its top 64 bits (the bits truncated, the division rounded,
// y_0 cut to its limbs: |eps_0| < 2^-62), each iteration doubles the bits c of the bound
// 2^-c + 2.59 u (its square adds below 0.01 u while 2^-c < 2^-10), and once 2^-c < 2^-64 u the
// reciprocal lies within (2.59 + 2^-64) u / d < 1.65 units of 1/d. And 1/d lies above 2/pi by
// less than (1 + 2^-154) u / (d pi/2) < 0.41 units: y is within 2.05 units of 2/pi.
LongFixed ReciprocalOfHalfPi(const LongFixed& halfPi) {
  LongFixed one = ZeroLike(halfPi);
  one.limb[0] = 1;
  LongFixed y = FixedFromReal<LongFixed>(1 / RealFromFixed(halfPi), LimbCount(halfPi));
  const std::int64_t fractionBits = std::int64_t{64} * (LimbCount(halfPi) - 1);
  for (std::int64_t bits = 62; bits < fractionBits + 64; bits *= 2) {
    const LongFixed product = Multiply(halfPi, y);
    const SignedOf<LongFixed> residual = Less(product, one)
                                             ? SignedOf<LongFixed>{Subtract(one, product), false}
                                             : SignedOf<LongFixed>{Subtract(product, one), true};
    y = Add(SignedOf<LongFixed>{y, false},
            SignedOf<LongFixed>{Multiply(y, residual.magnitude), residual.negative})
            .magnitude;
  }
  return y;
}

// pi/2 on the rung's limbs cut from pi/2 on the limbs of 2/pi (below by less than
// 1 + 2^-154 units there, so by less than 1 + 2^-154 units here too).
LongConstants LongConstantsOf(int limbs) {
  // 2/pi with its integer limb, then N + TWO_OVER_PI_EXTRA_WORDS - TWO_OVER_PI_ZERO_WORDS
  // fraction limbs.
  const int reciprocalLimbs = limbs + TWO_OVER_PI_EXTRA_WORDS - TWO_OVER_PI_ZERO_WORDS + 1;
  const LongFixed wideHalfPi = HalfPiBelow(reciprocalLimbs);
  const LongFixed twoOverPi = ReciprocalOfHalfPi(wideHalfPi);
  LongConstants constants{LongFixedOf(limbs), std::vector<Limb>(TWO_OVER_PI_ZERO_WORDS - 1, 0)};
  for (int k = 0; k < limbs; ++k)
    constants.halfPi.limb[static_cast<std::size_t>(k)] =
        wideHalfPi.limb[static_cast<std::size_t>(k)];
  constants.twoOverPiBits.insert(constants.twoOverPiBits.end(), twoOverPi.limb.begin(),
                                 twoOverPi.limb.end());
  return constants;
}

}  // namespace trig
