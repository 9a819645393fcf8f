/*
 * Multiplies a differentiated term by the tables of dv and dE and hands each resulting term to the
 * caller's merge function.
 */
#include "canonical/chain_rule.hpp"

#include "canonical/product.hpp"

void MergeProducts(const Term& x, std::span<const Term> table, void (*merge)(Term, std::uint8_t&),
                   std::uint8_t& count) {
  for (const Term& entry : table) {
    std::uint8_t n = 0;
    Term first = ZeroTerm;
    Term second = ZeroTerm;
    MultiplyTerms(x, entry, n, first, second);
    if (n >= 1) merge(first, count);
    if (n >= 2) merge(second, count);
  }
}

void AddAnomalyChain(const Term& d, std::span<const Term> dv, std::span<const Term> dE,
                     void (*merge)(Term, std::uint8_t&), std::uint8_t& count) {
  // For sin(2u + v) k is 2 + 1 = 3, so one pass over dv with a tripled coefficient serves both
  // angles.
  const int k = d.angleMult[slot::U] + d.angleMult[slot::V];
  if (k != 0) {
    Term x = d;
    x.coef = static_cast<Real>(k) * d.coef;
    MergeProducts(x, dv, merge, count);
  }
  const int m = d.angleMult[slot::ECC_ANOMALY];
  if (m != 0) {
    Term x = d;
    x.coef = static_cast<Real>(m) * d.coef;
    MergeProducts(x, dE, merge, count);
  }
}
