#include "canonical/angle_derivative.hpp"

#include <cmath>

#include "canonical/partials.hpp"
#include "canonical/product.hpp"

namespace {

enum : std::size_t { BY_L = 1, BY_G = 2, BY_H = 3 };
enum : std::size_t { U = 1, V = 2, ECC_ANOMALY = 3, NODE = 4 };

template <std::size_t N>
void MergeProducts(const Term& x, const OneBased<Term, N>& table, std::uint8_t& count) {
  for (std::size_t i = 1; i <= N; ++i) {
    std::uint8_t n = 0;
    Term first = ZeroTerm;
    Term second = ZeroTerm;
    MultiplyTerms(x, table[i], n, first, second);
    if (n >= 1) MergeIntoAngleSeries(first, count);
    if (n >= 2) MergeIntoAngleSeries(second, count);
  }
}

}  // namespace

void AddMeanAnomalyChain(Term d, std::uint8_t& count) {
  const int k = d.angleMult[U] + d.angleMult[V];
  if (k != 0) {
    Term x = d;
    x.coef = static_cast<Real>(k) * d.coef;
    MergeProducts(x, DvDl, count);
  }
  const int m = d.angleMult[ECC_ANOMALY];
  if (m != 0) {
    Term x = d;
    x.coef = static_cast<Real>(m) * d.coef;
    MergeProducts(x, DEDl, count);
  }
}

void AddAngleDerivative(std::uint8_t index, Term term, std::uint8_t& count) {
  Term d = DiffTrig(term);

  switch (index) {
    case BY_L:
      AddMeanAnomalyChain(d, count);
      return;
    case BY_G:  // g occurs only in u
      d.coef = static_cast<Real>(d.angleMult[U]) * d.coef;
      break;
    case BY_H:  // h occurs only as itself
      d.coef = static_cast<Real>(d.angleMult[NODE]) * d.coef;
      break;
    default:
      return;
  }
  // A zero coefficient means the angle does not occur in the term.
  if (std::fabs(d.coef) > 0.0L) AppendToAngleSeries(d, count);
}

void DiffByAngle(std::uint8_t index, Term term, std::uint8_t& count) {
  count = 0;
  AddAngleDerivative(index, term, count);
}
