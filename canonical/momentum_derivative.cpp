#include "canonical/momentum_derivative.hpp"

#include "canonical/chain_rule.hpp"
#include "canonical/partials.hpp"

namespace {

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

// d/dX of f^k is k f^(k-1) df/dX, with df/dX the table term `partial`. The partial has no
// angle, so each product is one term, or none for a sine without angle, which is 0.
void ChainThroughFactor(std::size_t factor, const Term& term, const Term& partial,
                        std::uint8_t& count) {
  const int k = term.factorExp[factor];
  if (k == 0) return;
  Term w = term;
  w.coef = static_cast<Real>(k) * term.coef;
  w.factorExp[factor] = static_cast<std::int8_t>(k - 1);
  MergeProducts(w, {&partial, 1}, MergeIntoMomentumSeries, count);
}

void ChainThroughFactors(std::uint8_t index, const Term& term, std::uint8_t& count) {
  switch (index) {
    case BY_L:
      ChainThroughFactor(slot::ECC, term, DeDL, count);
      break;
    case BY_G:
      ChainThroughFactor(slot::P, term, DpDG, count);
      ChainThroughFactor(slot::ECC, term, DeDG, count);
      ChainThroughFactor(slot::S, term, DsDG, count);
      break;
    case BY_H:
      ChainThroughFactor(slot::S, term, DsDH, count);
      break;
    default:
      break;
  }
}

// The angles depend on L and G through e at fixed l: the chain through v (and u = g + v) and
// through E, with the tables by the momentum.
void ChainThroughAngles(std::uint8_t index, const Term& term, std::uint8_t& count) {
  const Term& dE = index == BY_L ? DEDL : DEDG;
  AddAnomalyChain(DiffTrig(term), (index == BY_L ? DvDL : DvDG).items, {&dE, 1},
                  MergeIntoMomentumSeries, count);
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
