// Test support: series terms built by their fields, and shown field by field in GoogleTest's
// failure messages.
#pragma once

#include <array>
#include <ostream>

#include "canonical/term.hpp"
#include "testing/real_conversions.hpp"

// A term by its fields: coefficient; powers of L, G, H; of p, e, s; multipliers of
// u, v, E, h, t; kind. auxExp stays 0.
inline Term MakeTerm(Real coef, std::array<int, 3> moments, std::array<int, 3> factors,
                     std::array<int, 5> angles, char kind) {
  Term t = ZeroTerm;
  for (std::size_t i = 1; i <= 3; ++i) {
    t.momentExp[i] = static_cast<std::int8_t>(moments[i - 1]);
    t.factorExp[i] = static_cast<std::int8_t>(factors[i - 1]);
  }
  for (std::size_t i = 1; i <= 5; ++i) t.angleMult[i] = static_cast<std::int8_t>(angles[i - 1]);
  t.coef = coef;
  t.kind = kind;
  return t;
}

// How GoogleTest shows a term in a failure message.
inline void PrintTo(const Term& t, std::ostream* os) {
  *os << ToDouble(t.coef) << " " << t.kind << " aux(";
  for (std::size_t i = 1; i <= 3; ++i) *os << int{t.auxExp[i]} << (i < 3 ? "," : ")");
  *os << " LGH(";
  for (std::size_t i = 1; i <= 3; ++i) *os << int{t.momentExp[i]} << (i < 3 ? "," : ")");
  *os << " pes(";
  for (std::size_t i = 1; i <= 3; ++i) *os << int{t.factorExp[i]} << (i < 3 ? "," : ")");
  *os << " uvEht(";
  for (std::size_t i = 1; i <= 5; ++i) *os << int{t.angleMult[i]} << (i < 5 ? "," : ")");
}
