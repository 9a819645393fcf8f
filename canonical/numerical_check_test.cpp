// The algebra against the mathematics: each derivative series and each table of the chain
// rule, evaluated as a function of the canonical elements, equals a numerical derivative.
// Everything here is computed in quadruple precision (libquadmath), independently of the algebra's
// own arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "canonical/angle_derivative.hpp"
#include "canonical/momentum_derivative.hpp"
#include "canonical/partials.hpp"
#include "testing/quad_reference.hpp"
#include "testing/term_fields.hpp"

namespace {

// L, G, H, l, g, h, in the units of the algebra (mu = 1).
using Elements = OneBased<Quad, 6>;

// The quantities a term is written in.
struct Auxiliaries {
  Quad p, e, s, E, v, u;
};

Auxiliaries AuxiliariesOf(const Elements& x) {
  const Quad L = x[1], G = x[2], H = x[3], l = x[4], g = x[5];
  Auxiliaries a;
  a.p = G * G;
  a.e = sqrtq(1 - (G * G) / (L * L));
  a.s = sqrtq(1 - (H * H) / (G * G));
  a.E = KeplerRoot(a.e, l);
  a.v = TrueAnomaly(a.e, a.E);
  a.u = g + a.v;
  return a;
}

Quad Power(Quad x, int k) { return powq(x, static_cast<Quad>(k)); }

// coef L^a G^b H^c p^d e^f s^k cos/sin(m1 u + m2 v + m3 E + m4 h); t never has a value.
Quad TermValue(const Term& t, const Elements& x) {
  const Auxiliaries a = AuxiliariesOf(x);
  const Quad argument =
      t.angleMult[1] * a.u + t.angleMult[2] * a.v + t.angleMult[3] * a.E + t.angleMult[4] * x[6];
  const Quad trig = t.kind == 'C' ? cosq(argument) : sinq(argument);
  return ToQuad(t.coef) * Power(x[1], t.momentExp[1]) * Power(x[2], t.momentExp[2]) *
         Power(x[3], t.momentExp[3]) * Power(a.p, t.factorExp[1]) * Power(a.e, t.factorExp[2]) *
         Power(a.s, t.factorExp[3]) * trig;
}

// The derivative of f by the canonical variable 1..6 at x: central differences at steps h
// and h/2, combined by Richardson's extrapolation, so that the error is of order h^4.
template <typename Function>
Quad NumericalDerivative(Function f, Elements x, std::size_t variable) {
  const Quad h = static_cast<Quad>(1e-6L);
  auto central = [&](Quad step) {
    Elements plus = x;
    Elements minus = x;
    plus[variable] += step;
    minus[variable] -= step;
    return (f(plus) - f(minus)) / (2 * step);
  };
  return (4 * central(h / 2) - central(h)) / 3;
}

struct SeriesValue {
  Quad sum = 0;
  Quad size = 0;  // the sum of the terms' magnitudes, the scale of a relative difference
};

void Add(SeriesValue& value, const Term& t, const Elements& x) {
  const Quad term = TermValue(t, x);
  value.sum += term;
  value.size += fabsq(term);
}

// The derivative of `term` by the canonical variable 1..6 (L, G, H, l, g, h) as the algebra
// gives it, evaluated at x.
SeriesValue DerivativeSeriesAt(const Term& term, std::size_t variable, const Elements& x) {
  SeriesValue value;
  std::uint8_t count = 0;
  if (variable <= 3) {
    DiffByMomentum(static_cast<std::uint8_t>(variable), term, count);
    for (std::size_t i = 1; i <= count; ++i) Add(value, MomentumSeries[i], x);
  } else {
    DiffByAngle(static_cast<std::uint8_t>(variable - 3), term, count);
    for (std::size_t i = 1; i <= count; ++i) Add(value, AngleSeries[i], x);
  }
  return value;
}

// Points with 0 < e < 0.9 and 0 < H < G < L, anomalies all round the orbit.
Elements Point(long double L, long double G, long double H, long double l, long double g,
               long double h) {
  Elements x;
  const long double values[] = {L, G, H, l, g, h};
  for (std::size_t i = 1; i <= 6; ++i) x[i] = static_cast<Quad>(values[i - 1]);
  return x;
}

const Elements POINTS[] = {
    Point(1.0L, 0.8L, 0.5L, 0.7L, 0.3L, 1.1L),     // e = 0.6
    Point(1.5L, 0.7L, 0.2L, 4.0L, 2.2L, -0.4L),    // e = 0.88
    Point(1.2L, 1.1L, 1.0L, 2.5L, -1.3L, 3.0L),    // e = 0.40
    Point(2.0L, 1.95L, 0.9L, -2.9L, 5.0L, 0.25L),  // e = 0.22
    Point(0.9L, 0.6L, 0.55L, 1.9L, 0.0L, -2.0L),   // e = 0.75
};

const char* const NAMES = "LGHlgh";

// The largest difference between series and numerical derivative, relative to the size of
// the series, over every point and variable.
Quad LargestRelativeDifference(const Term& term) {
  Quad largest = 0;
  for (const Elements& x : POINTS) {
    for (std::size_t variable = 1; variable <= 6; ++variable) {
      const SeriesValue series = DerivativeSeriesAt(term, variable, x);
      const Quad numerical =
          NumericalDerivative([&](const Elements& y) { return TermValue(term, y); }, x, variable);
      // An empty series claims a derivative of 0: measure it against the term itself.
      const Quad scale = series.size > 0 ? series.size : fabsq(TermValue(term, x));
      const Quad difference = fabsq(numerical - series.sum) / scale;
      EXPECT_LT(static_cast<double>(difference), 1e-18)
          << "by " << NAMES[variable - 1] << ": series " << static_cast<double>(series.sum)
          << ", numerical " << static_cast<double>(numerical);
      largest = std::max(largest, difference);
    }
  }
  return largest;
}

struct CheckedTerm {
  const char* name;
  Term term;
};

void PrintTo(const CheckedTerm& c, std::ostream* os) { *os << c.name; }

class DerivativeSeries : public testing::TestWithParam<CheckedTerm> {
 protected:
  static void SetUpTestSuite() {
    InitBasicPartials();
    InitAnomalyPartials();
  }
};

TEST_P(DerivativeSeries, EqualNumericalDerivativesOfTheTerm) {
  const Quad largest = LargestRelativeDifference(GetParam().term);
  char text[48];
  quadmath_snprintf(text, sizeof text, "%.3Qe", largest);
  RecordProperty("largest_relative_difference", text);
  std::printf("largest relative difference for %s: %s\n", GetParam().name, text);
}

// coef; L G H; p e s; u v E h t; kind.
INSTANTIATE_TEST_SUITE_P(
    Terms, DerivativeSeries,
    testing::Values(
        // (1/G^3) e s^2 sin(2u + v), the term of the report.
        CheckedTerm{"SimpleTerm", MakeTerm(Real{1.0}, {0, -3, 0}, {0, 1, 2}, {2, 1, 0, 0, 0}, 'S')},
        // The chains through E, which the report never takes.
        CheckedTerm{"CosineOfE", MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 0, 0}, 'C')},
        CheckedTerm{"EveryPowerAndAngle",
                    MakeTerm(Real{0.5}, {2, 0, 1}, {1, 2, -1}, {1, -2, 1, 0, 0}, 'C')},
        CheckedTerm{"SineWithNode",
                    MakeTerm(-Real{2.0}, {0, 2, 0}, {0, -1, 0}, {0, 3, 0, 2, 0}, 'S')}),
    [](const auto& info) { return std::string(info.param.name); });

// The tables of the chain rule against the derivatives they are named after: each table,
// summed at a point, equals the numerical derivative of p, e, s, v or E there. They are built
// over junk, so that a field their initialisers leave alone shows; the fields that no value
// reads, auxExp and the multiplier of t, must come out 0 as in every term the algebra builds.
struct TableCase {
  const char* name;
  std::span<const Term> table;
  Quad (*quantity)(const Auxiliaries&);
  std::size_t variable;  // 1..6: L, G, H, l, g, h
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

Quad SemiLatusRectum(const Auxiliaries& a) { return a.p; }
Quad Eccentricity(const Auxiliaries& a) { return a.e; }
Quad SineOfInclination(const Auxiliaries& a) { return a.s; }
Quad TrueAnomalyOf(const Auxiliaries& a) { return a.v; }
Quad EccentricAnomalyOf(const Auxiliaries& a) { return a.E; }

class DerivativeTable : public testing::TestWithParam<TableCase> {
 protected:
  static void SetUpTestSuite() {
    Term junk = MakeTerm(-Real{7.0}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5, 5, 5}, 'S');
    junk.auxExp = {{5, 5, 5}};
    for (Term* t : {&DpDG, &DeDL, &DeDG, &DsDG, &DsDH, &DEDL, &DEDG}) *t = junk;
    for (std::size_t i = 1; i <= 2; ++i) DvDL[i] = DvDG[i] = DEDl[i] = junk;
    for (std::size_t i = 1; i <= 4; ++i) DvDl[i] = junk;
    InitBasicPartials();
    InitAnomalyPartials();
  }
};

TEST_P(DerivativeTable, IsThePartialDerivativeItIsNamedAfter) {
  const TableCase& c = GetParam();
  for (const Term& entry : c.table) {
    EXPECT_EQ(entry.auxExp, (OneBased<std::int8_t, 3>{})) << testing::PrintToString(entry);
    EXPECT_EQ(entry.angleMult[5], 0) << testing::PrintToString(entry);
  }
  for (const Elements& x : POINTS) {
    Quad sum = 0;
    Quad size = 0;
    for (const Term& entry : c.table) {
      sum += TermValue(entry, x);
      size += fabsq(TermValue(entry, x));
    }
    const Quad numerical = NumericalDerivative(
        [&](const Elements& y) { return c.quantity(AuxiliariesOf(y)); }, x, c.variable);
    EXPECT_LT(static_cast<double>(fabsq(numerical - sum) / size), 1e-18)
        << "table " << static_cast<double>(sum) << ", numerical " << static_cast<double>(numerical);
  }
}

const Term* One(const Term& t) { return &t; }

INSTANTIATE_TEST_SUITE_P(Tables, DerivativeTable,
                         testing::Values(TableCase{"DpDG", {One(DpDG), 1}, SemiLatusRectum, 2},
                                         TableCase{"DeDL", {One(DeDL), 1}, Eccentricity, 1},
                                         TableCase{"DeDG", {One(DeDG), 1}, Eccentricity, 2},
                                         TableCase{"DsDG", {One(DsDG), 1}, SineOfInclination, 2},
                                         TableCase{"DsDH", {One(DsDH), 1}, SineOfInclination, 3},
                                         TableCase{"DvDL", DvDL.items, TrueAnomalyOf, 1},
                                         TableCase{"DvDG", DvDG.items, TrueAnomalyOf, 2},
                                         TableCase{"DEDL", {One(DEDL), 1}, EccentricAnomalyOf, 1},
                                         TableCase{"DEDG", {One(DEDG), 1}, EccentricAnomalyOf, 2},
                                         TableCase{"DvDl", DvDl.items, TrueAnomalyOf, 4},
                                         TableCase{"DEDl", DEDl.items, EccentricAnomalyOf, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
