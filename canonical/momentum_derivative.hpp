// Differentiation of one term by a canonical momentum L, G or H, the angles l, g, h fixed.
#pragma once

#include <cstdint>

#include "canonical/term.hpp"

// The index of DiffByMomentum: the momentum, also its slot in momentExp.
enum : std::uint8_t { BY_L = 1, BY_G = 2, BY_H = 3 };

// DiffByMomentum: index 1, 2, 3 (BY_L, BY_G, BY_H) for L, G, H. Sets count to 0 and leaves d term /
// d momentum in MomentumSeries[1..count]: first the explicit power, then the chains through p, e,
// s, then (by L and G only) the chain through the angles, where v, E and u = g + v depend on the
// momentum through e at fixed l. Needs the tables of InitBasicPartials and
// InitAnomalyPartials. Any other index gives an empty series.
void DiffByMomentum(std::uint8_t index, Term term, std::uint8_t& count);
