#include "canonical/momentum_derivative.hpp"

#include "canonical/partials.hpp"
#include "canonical/product.hpp"

namespace {

enum : std::size_t { BY_L = 1, BY_G = 2, BY_H = 3 };
enum : std::size_t { P = 1, ECC = 2, S = 3 };

// The explicit power k of the momentum gives k X^(k-1); as the first term of the series it
// needs no search for an alike one.
void DiffExplicit(std::uint8_t index, const Term& term, std::uint8_t& count) {
  const int k = term.momentExp[index];
  if (k == 0) return;
  Term w = term;
  w.coef = static_cast<Real>(k) * term.coef;
  w.momentExp[index] = static_cast<std::int8_t>(k - 1);
  AppendToMomentumSeries(w, count);
}

// d/dX of f^k is k f^(k-1) df/dX, with df/dX the table term `partial`.
void ChainThroughFactor(std::size_t factor, const Term& term, const Term& partial,
                        std::uint8_t& count) {
  const int k = term.factorExp[factor];
  if (k == 0) return;
  Term w = term;
  w.coef = static_cast<Real>(k) * term.coef;
  w.factorExp[factor] = static_cast<std::int8_t>(k - 1);
  std::uint8_t n = 0;
  Term first = ZeroTerm;
  Term second = ZeroTerm;
  MultiplyTerms(w, partial, n, first, second);
  // A sine without angle is 0, and so is its derivative.
  if (n >= 1) MergeIntoMomentumSeries(first, count);
}

void ChainThroughFactors(std::uint8_t index, const Term& term, std::uint8_t& count) {
  switch (index) {
    case BY_L:
      ChainThroughFactor(ECC, term, DeDL, count);
      break;
    case BY_G:
      ChainThroughFactor(P, term, DpDG, count);
      ChainThroughFactor(ECC, term, DeDG, count);
      ChainThroughFactor(S, term, DsDG, count);
      break;
    case BY_H:
      ChainThroughFactor(S, term, DsDH, count);
      break;
    default:
      break;
  }
}

void MergeProduct(const Term& x, const Term& partial, std::uint8_t& count) {
  std::uint8_t n = 0;
  Term first = ZeroTerm;
  Term second = ZeroTerm;
  MultiplyTerms(x, partial, n, first, second);
  if (n >= 1) MergeIntoMomentumSeries(first, count);
  if (n == 2) MergeIntoMomentumSeries(second, count);
}

// d is the term with its trigonometric factor differentiated. u = g + v moves with v, so the
// argument changes at the rate (m_u + m_v) dv/dX plus m_E dE/dX.
void ChainThroughAnomalies(std::uint8_t index, const Term& d, std::uint8_t& count) {
  const OneBased<Term, 2>& dv = index == BY_L ? DvDL : DvDG;
  const Term& dE = index == BY_L ? DEDL : DEDG;

  const int k = d.angleMult[1] + d.angleMult[2];
  if (k != 0) {
    Term x = d;
    x.coef = static_cast<Real>(k) * d.coef;
    for (std::size_t i = 1; i <= 2; ++i) MergeProduct(x, dv[i], count);
  }
  const int m = d.angleMult[3];
  if (m != 0) {
    Term x = d;
    x.coef = static_cast<Real>(m) * d.coef;
    MergeProduct(x, dE, count);
  }
}

void ChainThroughAngles(std::uint8_t index, const Term& term, std::uint8_t& count) {
  if (term.angleMult[1] + term.angleMult[2] == 0 && term.angleMult[3] == 0) return;
  ChainThroughAnomalies(index, DiffTrig(term), count);
}

}  // namespace

void DiffByMomentum(std::uint8_t index, Term term, std::uint8_t& count) {
  count = 0;
  if (index < BY_L || index > BY_H) return;
  DiffExplicit(index, term, count);
  ChainThroughFactors(index, term, count);
  // Nothing in the angles depends on H.
  if (index == BY_L || index == BY_G) ChainThroughAngles(index, term, count);
}
