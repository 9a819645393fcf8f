/*
 * Multiplies two terms: powers and coefficients are combined first, the two kinds then choose the
 * product-to-sum signs, and the angle multipliers decide whether no, one or two terms result.
 * Reported terms end with a positive leading multiplier, which gives cos(-v) and cos v the same
 * form. No state is kept between calls.
 */
#include "canonical/product.hpp"

namespace {

constexpr std::size_t ANGLES = 5;

// The sum is formed as int and narrowed back, so 127 + 1 becomes -128.
std::int8_t WrappedSum(std::int8_t x, std::int8_t y) { return static_cast<std::int8_t>(x + y); }

std::int8_t WrappedDifference(std::int8_t x, std::int8_t y) {
  return static_cast<std::int8_t>(x - y);
}

bool IsAngleFree(const Term& t) {
  for (std::size_t i = 1; i <= ANGLES; ++i)
    if (t.angleMult[i] != 0) return false;
  return true;
}

// Powers add and coefficients multiply, whatever the angles do.
void CombineExponents(const Term& a, const Term& b, Term& product) {
  for (std::size_t i = 1; i <= 3; ++i) {
    product.auxExp[i] = WrappedSum(a.auxExp[i], b.auxExp[i]);
    product.momentExp[i] = WrappedSum(a.momentExp[i], b.momentExp[i]);
    product.factorExp[i] = WrappedSum(a.factorExp[i], b.factorExp[i]);
  }
  product.coef = a.coef * b.coef;
}

// The kind of the product and the signs of its difference and sum terms.
void ProductKind(const Term& a, const Term& b, char& kind, Real& differenceSign, Real& sumSign) {
  if (a.kind == b.kind) {
    kind = 'C';
    differenceSign = Real{1};
    sumSign = a.kind == 'S' ? Real{-1} : Real{1};
  } else {
    kind = 'S';
    differenceSign = a.kind == 'S' ? Real{1} : Real{-1};
    sumSign = Real{1};
  }
}

// A negative leading multiplier turns cos(-A) into cos A and sin(-A) into -sin A.
void NormaliseSign(Term& t) {
  std::size_t lead = 1;
  while (lead <= ANGLES && t.angleMult[lead] == 0) ++lead;
  // The all-zero case must be tested first, since lead is then 6, past the last multiplier.
  if (lead > ANGLES || t.angleMult[lead] > 0) return;
  for (std::size_t i = lead; i <= ANGLES; ++i)
    t.angleMult[i] = static_cast<std::int8_t>(-t.angleMult[i]);
  if (t.kind == 'S') t.coef = -t.coef;
}

}  // namespace

void MultiplyTerms(Term a, Term b, std::uint8_t& n, Term& first, Term& second) {
  n = 0;
  // Clearing the results before the factors are read works only because a and b are copies.
  first = ZeroTerm;
  second = ZeroTerm;

  CombineExponents(a, b, first);
  Real differenceSign = Real{0};
  Real sumSign = Real{0};
  ProductKind(a, b, first.kind, differenceSign, sumSign);

  const bool aFree = IsAngleFree(a);
  const bool bFree = IsAngleFree(b);
  if (aFree || bFree) {
    // Returns with n still 0 and first without an angle.
    if ((aFree && a.kind == 'S') || (bFree && b.kind == 'S')) return;
    n = 1;
    // One factor has only zeros here, so the sum is the other's argument, whichever side it is on.
    for (std::size_t i = 1; i <= ANGLES; ++i)
      first.angleMult[i] = WrappedSum(a.angleMult[i], b.angleMult[i]);
  } else {
    // Halved before the copy, so that both terms carry the 1/2.
    first.coef = first.coef * Real{0.5};
    second = first;
    for (std::size_t i = 1; i <= ANGLES; ++i) {
      first.angleMult[i] = WrappedDifference(a.angleMult[i], b.angleMult[i]);
      second.angleMult[i] = WrappedSum(a.angleMult[i], b.angleMult[i]);
    }
    n = 2;
    first.coef = differenceSign * first.coef;
    second.coef = sumSign * second.coef;
  }

  if (n >= 1) NormaliseSign(first);
  if (n == 2) NormaliseSign(second);
}
