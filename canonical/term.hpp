// One term of a trigonometric series in the canonical (Delaunay) elements, the two stores in
// which derivatives are built, and the printing of a term as one report line.
//
// A term stands for
//   coef * L^a G^b H^c * p^d e^f s^k * cos(m1 u + m2 v + m3 E + m4 h + m5 t)
// (sin for kind 'S'), with p the semi-latus rectum (G^2 in these units), e the eccentricity,
// s the sine of the inclination, u = g + v the argument of latitude, v the true and E the
// eccentric anomaly. Exponents and multipliers are signed bytes, and a product adds them
// without an overflow test: a sum beyond -128..127 wraps in 8-bit two's complement. The
// report's terms keep them within -6..3.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "real/one_based.hpp"
#include "real/real.hpp"

struct Term {
  OneBased<std::int8_t, 3> auxExp;     // carried through products; always 0 here
  OneBased<std::int8_t, 3> momentExp;  // exponents of L, G, H
  OneBased<std::int8_t, 3> factorExp;  // exponents of p, e, s
  OneBased<std::int8_t, 5> angleMult;  // multipliers of u, v, E, h, t
  Real coef;
  char kind;  // 'C': cosine of the argument, 'S': sine

  friend bool operator==(const Term&, const Term&) = default;
};

// The slots of a term's fields by the letter they belong to, so that code reads like the
// formulas: momentExp[slot::G] is the power of G, factorExp[slot::ECC] that of the
// eccentricity e, angleMult[slot::ECC_ANOMALY] the multiplier of the eccentric anomaly E.
namespace slot {
inline constexpr std::size_t L = 1, G = 2, H = 3;                                // momentExp
inline constexpr std::size_t P = 1, ECC = 2, S = 3;                              // factorExp
inline constexpr std::size_t U = 1, V = 2, ECC_ANOMALY = 3, NODE = 4, TIME = 5;  // angleMult
}  // namespace slot

// Every term the algebra builds starts as a copy of this one: no powers, no angle, cos 0 = 1.
inline constexpr Term ZeroTerm{{}, {}, {}, {}, Real{0}, 'C'};

// The letters of the report: L G H (momenta), l g h (their angles), p e s (factors),
// u v E h t (angles of the argument).
inline constexpr OneBased<std::string_view, 14> VariableNames{
    {"L", "G", "H", "l", "g", "h", "p", "e", "s", "u", "v", "E", "h", "t"}};

inline constexpr std::uint8_t MOMENTUM_SERIES_CAPACITY = 15;
inline constexpr std::uint8_t ANGLE_SERIES_CAPACITY = 12;

// The derivative of one term by L, G or H, elements 1 to the caller's count.
extern OneBased<Term, MOMENTUM_SERIES_CAPACITY> MomentumSeries;
// The derivative of one term by l, g or h, elements 1 to the caller's count.
extern OneBased<Term, ANGLE_SERIES_CAPACITY> AngleSeries;

// MergeIntoMomentumSeries: adds t to MomentumSeries[1..count]. The first element with the
// same kind, powers of L G H p e and s and multipliers of u v E receives t's coefficient (and
// keeps its place even when the sum is 0); without one, t is appended and count grows by 1.
// A term beyond the capacity stops the run with the range error.
[[gnu::noinline]] void MergeIntoMomentumSeries(Term t, std::uint8_t& count);
[[gnu::noinline]] void MergeIntoAngleSeries(Term t, std::uint8_t& count);

// AppendToMomentumSeries: stores t at count + 1 without looking for an alike element; a term
// beyond the capacity stops the run with the range error.
[[gnu::noinline]] void AppendToMomentumSeries(Term t, std::uint8_t& count);
[[gnu::noinline]] void AppendToAngleSeries(Term t, std::uint8_t& count);

// DiffTrig: t with its cosine or sine differentiated by its own argument: cos becomes -sin,
// sin becomes cos; powers and multipliers stay, and a term of any other kind is left as it is.
Term DiffTrig(Term t);

// PrintTerm: writes t as one report line, e.g.
//   "      1.0000 * G^{-3} * e^{1} * s^{2} * sin[+(2)*u+(1)*v]"
// Zero powers and multipliers leave no trace; auxExp and the multipliers of h and t are never
// written.
void PrintTerm(Term t);
