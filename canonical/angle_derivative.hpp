// Differentiation of one term by a canonical angle l, g or h, the momenta fixed.
#pragma once

#include <cstdint>

#include "canonical/term.hpp"

// The index of DiffByAngle: the mean anomaly l, the argument of perigee g, the node h.
enum : std::uint8_t { BY_MEAN_ANOMALY = 1, BY_PERIGEE = 2, BY_NODE = 3 };

// DiffByAngle: index 1, 2, 3 (BY_MEAN_ANOMALY, BY_PERIGEE, BY_NODE) for l, g, h. Sets count to 0
// and leaves d term / d angle in AngleSeries[1..count]. Only the trigonometric factor depends on
// the angles: through u and v at the rate dv/dl and through E at dE/dl for l (u = g + v), through
// the multiplier of u for g and that of h for h. Any other index gives an empty series. Needs the
// tables of InitAnomalyPartials.
void DiffByAngle(std::uint8_t index, Term term, std::uint8_t& count);
