// The product of two series terms, turned back into terms by the product-to-sum rules.
#pragma once

#include <cstdint>

#include "canonical/term.hpp"

// MultiplyTerms: a times b as n terms (0, 1 or 2), each with its first nonzero angle
// multiplier made positive.
//   n = 2: first = the term in (argument of a - argument of b), second = the term in the sum,
//          both carrying the factor 1/2 of
//            cos A cos B = (cos(A-B) + cos(A+B))/2     sin A sin B = (cos(A-B) - cos(A+B))/2
//            sin A cos B = (sin(A-B) + sin(A+B))/2     cos A sin B = (-sin(A-B) + sin(A+B))/2
//   n = 1: one factor is angle-free (all five multipliers 0), so its cosine is 1: first is
//          the other factor's function times both coefficients and powers.
//   n = 0: an angle-free sine is 0; first still holds the summed powers, the product of the
//          coefficients and the product's kind, with no angle.
// Every multiplier u, v, E, h, t is combined, so a chain through E keeps its angle. Unused
// results are ZeroTerm. The factors are copies: a result may be one of the factors.
void MultiplyTerms(Term a, Term b, std::uint8_t& n, Term& first, Term& second);
