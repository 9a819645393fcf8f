// The chain rule's products, shared by the derivatives by the momenta and by the angles.
#pragma once

#include <cstdint>
#include <span>

#include "canonical/term.hpp"

// MergeProducts: x times each term of `table`, in table order, every term of every product
// merged into a series by `merge` (MergeIntoMomentumSeries or MergeIntoAngleSeries), whose
// current length is `count`. Terms of coefficient 0 are merged too.
void MergeProducts(const Term& x, std::span<const Term> table, void (*merge)(Term, std::uint8_t&),
                   std::uint8_t& count);

// AddAnomalyChain: d is a term whose cosine or sine is already differentiated by its own
// argument m_u u + m_v v + m_E E. The argument moves with v at the rate of the table dv (u =
// g + v moves with it) and with E at that of dE: adds (m_u + m_v) d times dv, then m_E d
// times dE, through MergeProducts; a multiplier sum of 0 adds nothing.
void AddAnomalyChain(const Term& d, std::span<const Term> dv, std::span<const Term> dE,
                     void (*merge)(Term, std::uint8_t&), std::uint8_t& count);
