// The report's last section: the tables of the anomalies and the six partial derivatives of
// one simple term by the canonical elements L, G, H, l, g, h.
#pragma once

#include <cstdint>

#include "canonical/term.hpp"

// (1/G^3) e sin^2 i sin(2u + v), with s = sin i.
extern Term SimpleTerm;

// CanonicalSection: builds the derivative tables, lists those of v and E, builds SimpleTerm
// and lists its derivatives, each right after it is computed; 50 lines.
void CanonicalSection();

void InitSimpleTerm();

// ListMomentumDerivative: the two header lines of the derivative by VariableNames[index]
// (L, G, H) and MomentumSeries[1..count], one line each.
[[gnu::noinline]] void ListMomentumDerivative(std::uint8_t index, std::uint8_t count);

// ListAngleDerivative: the same for VariableNames[index + 3] (l, g, h) and AngleSeries.
[[gnu::noinline]] void ListAngleDerivative(std::uint8_t index, std::uint8_t count);
