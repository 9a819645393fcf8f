// The derivatives by the momenta and by the angles, term by term.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canonical/angle_derivative.hpp"
#include "canonical/momentum_derivative.hpp"
#include "canonical/partials.hpp"
#include "testing/term_fields.hpp"

namespace {

// (1/G^3) e s^2 sin(2u + v).
const Term SIMPLE = MakeTerm(Real{1.0}, {0, -3, 0}, {0, 1, 2}, {2, 1, 0, 0, 0}, 'S');

// One call and its whole expected series. The vector holds the terms in the order in which the
// function leaves them, since the tests compare position by position; an empty vector demands a
// count of 0.
struct DerivativeCase {
  const char* name;
  Term term;
  std::uint8_t index;
  std::vector<Term> series;
};

// Puts the case's name into failure messages; it must stay in the namespace of the struct to be
// found.
void PrintTo(const DerivativeCase& c, std::ostream* os) { *os << c.name; }

// Fixture of both suites, which differ only in the function called and the store read. The stores
// are globals, so they are refilled before each test.
class Derivative : public testing::TestWithParam<DerivativeCase> {
 protected:
  // The tables of partials are built once for all cases of a suite, unlike the stores, which SetUp
  // refills for each case.
  static void SetUpTestSuite() {
    InitBasicPartials();
    InitAnomalyPartials();
  }

  // Leftovers of an earlier call above the count must not leak into the result.
  void SetUp() override {
    // No field is zero and no expected term equals this one, so a stale element that gets into the
    // result cannot pass unnoticed.
    const Term junk = MakeTerm(Real{8.0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1, 1, 1}, 'C');
    for (std::size_t i = 1; i <= MOMENTUM_SERIES_CAPACITY; ++i) MomentumSeries[i] = junk;
    for (std::size_t i = 1; i <= ANGLE_SERIES_CAPACITY; ++i) AngleSeries[i] = junk;
  }

  // N is deduced from the store passed, so one check serves both stores whatever their capacities.
  template <std::size_t N>
  static void ExpectSeries(const OneBased<Term, N>& store, std::uint8_t count,
                           const std::vector<Term>& expected) {
    // Ends the check at a wrong count, because the loop below reads expected[i - 1] and a count
    // above the vector's size would run past its end.
    ASSERT_EQ(count, expected.size());
    for (std::size_t i = 1; i <= count; ++i) {
      SCOPED_TRACE("element " + std::to_string(i));
      // The comparison has no tolerance. The expected coefficients come from products and halvings
      // of small numbers, such as 3 * 0.5 / 2 = 0.75, which binary floating point holds exactly. A
      // new case with a factor like 0.1 could fail here by rounding alone.
      EXPECT_EQ(store[i], expected[i - 1]);
    }
  }
};

using ByMomentum = Derivative;
using ByAngle = Derivative;

// By L, the simple term first yields the chain through e: one term of coefficient 1 with e^{-1}.
// The sine then becomes cos(2u + v), with the factor 2 + 1 = 3 for the motion of v. The part 2 sin
// v / (L e) of dv/dL gives 3 * 2 / 2 = 3, as -sin 2u and +sin(2u + 2v); the part 0.5 sin 2v / L
// gives 3 * 0.5 / 2 = 0.75, as -sin(2u - v) and +sin(2u + 3v).
TEST_P(ByMomentum, GivesItsSeriesInOrder) {
  // A start value that no case expects shows that the function sets the count itself instead of
  // adding to what it is given.
  std::uint8_t count = 99;
  DiffByMomentum(GetParam().index, GetParam().term, count);
  // By G the simple term's series runs through the explicit power, e, s and then the angles: -3
  // from G^{-3}, -1 through e, 2 through s^2, and four terms through v, whose signs are opposite
  // to those by L because dv/dG = -(L/G) dv/dL. By H only s contributes, with ds/dH = -H / (G^2
  // s), so s^2 G^{-3} gives -2 H G^{-5}.
  ExpectSeries(MomentumSeries, count, GetParam().series);
}

// By l the simple term becomes 3 cos(2u + v) times dv/dl = (L/G)^3 (1 + e cos v)^2, which expands
// to 1, e^2/2, 2e cos v and (e^2/2) cos 2v. The first two give 3 and 1.5; each cosine splits into
// a difference and a sum angle, giving 3 and 3, then 0.75 and 0.75. That makes six terms, all with
// L^3 and G^{-3-3} = G^{-6}.
TEST_P(ByAngle, GivesItsSeriesInOrder) {
  std::uint8_t count = 99;
  // By g or h the result is at most one term, scaled by the multiplier of u or h: 1.5 cos(u + 3h)
  // by h gives -1.5 * 3 = -4.5 times the sine. A coefficient of 0 is left out, so a term without h
  // gives an empty series.
  DiffByAngle(GetParam().index, GetParam().term, count);
  ExpectSeries(AngleSeries, count, GetParam().series);
}

// coef; L G H; p e s; u v E h t; kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, ByMomentum,
    testing::Values(
        DerivativeCase{"SimpleTermByL",
                       SIMPLE,
                       BY_L,
                       {MakeTerm(Real{1.0}, {-3, -1, 0}, {0, -1, 2}, {2, 1, 0, 0, 0}, 'S'),
                        MakeTerm(-Real{3.0}, {-1, -3, 0}, {0, 0, 2}, {2, 0, 0, 0, 0}, 'S'),
                        MakeTerm(Real{3.0}, {-1, -3, 0}, {0, 0, 2}, {2, 2, 0, 0, 0}, 'S'),
                        MakeTerm(-Real{0.75}, {-1, -3, 0}, {0, 1, 2}, {2, -1, 0, 0, 0}, 'S'),
                        MakeTerm(Real{0.75}, {-1, -3, 0}, {0, 1, 2}, {2, 3, 0, 0, 0}, 'S')}},
        DerivativeCase{"SimpleTermByG",
                       SIMPLE,
                       BY_G,
                       {MakeTerm(-Real{3.0}, {0, -4, 0}, {0, 1, 2}, {2, 1, 0, 0, 0}, 'S'),
                        MakeTerm(-Real{1.0}, {-2, -2, 0}, {0, -1, 2}, {2, 1, 0, 0, 0}, 'S'),
                        MakeTerm(Real{2.0}, {0, -6, 2}, {0, 1, 0}, {2, 1, 0, 0, 0}, 'S'),
                        MakeTerm(Real{3.0}, {0, -4, 0}, {0, 0, 2}, {2, 0, 0, 0, 0}, 'S'),
                        MakeTerm(-Real{3.0}, {0, -4, 0}, {0, 0, 2}, {2, 2, 0, 0, 0}, 'S'),
                        MakeTerm(Real{0.75}, {0, -4, 0}, {0, 1, 2}, {2, -1, 0, 0, 0}, 'S'),
                        MakeTerm(-Real{0.75}, {0, -4, 0}, {0, 1, 2}, {2, 3, 0, 0, 0}, 'S')}},
        DerivativeCase{"SimpleTermByH",
                       SIMPLE,
                       BY_H,
                       {MakeTerm(-Real{2.0}, {0, -5, 1}, {0, 1, 0}, {2, 1, 0, 0, 0}, 'S')}},
        // By H only the explicit power and the chain through s, whatever else the term holds.
        DerivativeCase{"ByHOnlyExplicitAndThroughS",
                       MakeTerm(Real{1.0}, {1, 0, 2}, {1, 2, 3}, {1, 1, 0, 0, 0}, 'C'),
                       BY_H,
                       {MakeTerm(Real{2.0}, {1, 0, 1}, {1, 2, 3}, {1, 1, 0, 0, 0}, 'C'),
                        MakeTerm(-Real{3.0}, {1, -2, 3}, {1, 2, 1}, {1, 1, 0, 0, 0}, 'C')}},
        // By L neither p nor s counts, and u - v does not move with v.
        DerivativeCase{"ByLNotThroughPOrSNorCancellingAngles",
                       MakeTerm(Real{1.0}, {0, 0, 0}, {1, 0, 1}, {1, -1, 0, 0, 0}, 'C'),
                       BY_L,
                       {}},
        DerivativeCase{"ByGThroughPAndS",
                       MakeTerm(Real{1.0}, {0, 0, 0}, {1, 0, 1}, {1, -1, 0, 0, 0}, 'C'),
                       BY_G,
                       {MakeTerm(Real{2.0}, {0, -1, 0}, {1, 0, 1}, {1, -1, 0, 0, 0}, 'C'),
                        MakeTerm(Real{1.0}, {0, -3, 2}, {1, 0, -1}, {1, -1, 0, 0, 0}, 'C')}},
        // The explicit 1.0 p is element 1; the chain through p merges 2.0 p into it.
        DerivativeCase{"ExplicitTermReceivesALaterAlikeTerm",
                       MakeTerm(Real{1.0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0, 0, 0}, 'C'),
                       BY_G,
                       {MakeTerm(Real{3.0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0, 0, 0}, 'C')}},
        // d cos E / dL = -sin E * G sin v / (L^2 e), split into cos(v - E) and cos(v + E).
        DerivativeCase{"OnlyEGivesOnlyTheBlockOfE",
                       MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 0, 0}, 'C'),
                       BY_L,
                       {MakeTerm(-Real{0.5}, {-2, 1, 0}, {0, -1, 0}, {0, 1, -1, 0, 0}, 'C'),
                        MakeTerm(Real{0.5}, {-2, 1, 0}, {0, -1, 0}, {0, 1, 1, 0, 0}, 'C')}},
        DerivativeCase{"NoPowerNoFactorNoAngleIsEmpty",
                       MakeTerm(Real{5.0}, {0, 2, 1}, {1, 0, 1}, {0, 0, 0, 3, 1}, 'C'),
                       BY_L,
                       {}},
        // A sine without angle is 0; its chain through e adds nothing.
        DerivativeCase{"AngleFreeSineAddsNothingThroughE",
                       MakeTerm(Real{1.0}, {0, 0, 0}, {0, 2, 0}, {0, 0, 0, 0, 0}, 'S'),
                       BY_L,
                       {}},
        DerivativeCase{"IndexOutsideOneToThreeIsEmpty", SIMPLE, 4, {}},
        DerivativeCase{"IndexZeroIsEmpty", SIMPLE, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a product's angle would begin with a negative multiplier, the expected term has the angle
// turned round, and a sine changes its sign with it. In AlikeProductsMerge, -sin v times 0.5 e^2
// cos 2v gives -0.25 sin(-v) = +0.25 sin v, which joins the -0.5 from the e^2/2 entry to make
// -0.25. The merged term keeps the place of the earlier one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ByAngle,
    testing::Values(
        DerivativeCase{"SimpleTermByMeanAnomaly",
                       SIMPLE,
                       BY_MEAN_ANOMALY,
                       {MakeTerm(Real{3.0}, {3, -6, 0}, {0, 1, 2}, {2, 1, 0, 0, 0}, 'C'),
                        MakeTerm(Real{1.5}, {3, -6, 0}, {0, 3, 2}, {2, 1, 0, 0, 0}, 'C'),
                        MakeTerm(Real{3.0}, {3, -6, 0}, {0, 2, 2}, {2, 0, 0, 0, 0}, 'C'),
                        MakeTerm(Real{3.0}, {3, -6, 0}, {0, 2, 2}, {2, 2, 0, 0, 0}, 'C'),
                        MakeTerm(Real{0.75}, {3, -6, 0}, {0, 3, 2}, {2, -1, 0, 0, 0}, 'C'),
                        MakeTerm(Real{0.75}, {3, -6, 0}, {0, 3, 2}, {2, 3, 0, 0, 0}, 'C')}},
        DerivativeCase{"SimpleTermByPerigee",
                       SIMPLE,
                       BY_PERIGEE,
                       {MakeTerm(Real{2.0}, {0, -3, 0}, {0, 1, 2}, {2, 1, 0, 0, 0}, 'C')}},
        DerivativeCase{"SimpleTermByNode", SIMPLE, BY_NODE, {}},
        DerivativeCase{"CosineByPerigeeIsMinusTwiceItsSine",
                       MakeTerm(Real{1.25}, {1, 0, 0}, {0, 0, 0}, {2, 0, 0, 0, 0}, 'C'),
                       BY_PERIGEE,
                       {MakeTerm(-Real{2.5}, {1, 0, 0}, {0, 0, 0}, {2, 0, 0, 0, 0}, 'S')}},
        DerivativeCase{"NodeMultiplierByNode",
                       MakeTerm(Real{1.5}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0, 3, 0}, 'C'),
                       BY_NODE,
                       {MakeTerm(-Real{4.5}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0, 3, 0}, 'S')}},
        DerivativeCase{"CancellingUAndVByMeanAnomalyIsEmpty",
                       MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {1, -1, 0, 0, 0}, 'C'),
                       BY_MEAN_ANOMALY,
                       {}},
        DerivativeCase{"NoUByPerigeeIsEmpty",
                       MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0, 0, 0}, 'S'),
                       BY_PERIGEE,
                       {}},
        DerivativeCase{"ZeroCoefficientByPerigeeIsEmpty",
                       MakeTerm(Real{0.0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0, 1, 0}, 'C'),
                       BY_PERIGEE,
                       {}},
        DerivativeCase{"ZeroCoefficientByNodeIsEmpty",
                       MakeTerm(Real{0.0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0, 1, 0}, 'C'),
                       BY_NODE,
                       {}},
        // On the chain through l nothing is dropped: zero coefficients stay.
        DerivativeCase{"ZeroCoefficientByMeanAnomalyKeepsZeroTerms",
                       MakeTerm(Real{0.0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0, 0, 0}, 'C'),
                       BY_MEAN_ANOMALY,
                       {MakeTerm(-Real{0.0}, {3, -3, 0}, {0, 0, 0}, {1, 0, 0, 0, 0}, 'S'),
                        MakeTerm(-Real{0.0}, {3, -3, 0}, {0, 2, 0}, {1, 0, 0, 0, 0}, 'S'),
                        MakeTerm(-Real{0.0}, {3, -3, 0}, {0, 1, 0}, {1, -1, 0, 0, 0}, 'S'),
                        MakeTerm(-Real{0.0}, {3, -3, 0}, {0, 1, 0}, {1, 1, 0, 0, 0}, 'S'),
                        MakeTerm(-Real{0.0}, {3, -3, 0}, {0, 2, 0}, {1, -2, 0, 0, 0}, 'S'),
                        MakeTerm(-Real{0.0}, {3, -3, 0}, {0, 2, 0}, {1, 2, 0, 0, 0}, 'S')}},
        // -sin v (L/G)^3 (1 + e cos v)^2: the sin v of the cos 2v entry merges into element 2.
        DerivativeCase{"AlikeProductsMerge",
                       MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0, 0, 0}, 'C'),
                       BY_MEAN_ANOMALY,
                       {MakeTerm(-Real{1.0}, {3, -3, 0}, {0, 0, 0}, {0, 1, 0, 0, 0}, 'S'),
                        MakeTerm(-Real{0.25}, {3, -3, 0}, {0, 2, 0}, {0, 1, 0, 0, 0}, 'S'),
                        MakeTerm(-Real{1.0}, {3, -3, 0}, {0, 1, 0}, {0, 0, 0, 0, 0}, 'S'),
                        MakeTerm(-Real{1.0}, {3, -3, 0}, {0, 1, 0}, {0, 2, 0, 0, 0}, 'S'),
                        MakeTerm(-Real{0.25}, {3, -3, 0}, {0, 2, 0}, {0, 3, 0, 0, 0}, 'S')}},
        // d cos E / dl = -sin E (L/G)^2 (1 + e cos v).
        DerivativeCase{"OnlyEGivesOnlyTheBlockOfE",
                       MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 0, 0}, 'C'),
                       BY_MEAN_ANOMALY,
                       {MakeTerm(-Real{1.0}, {2, -2, 0}, {0, 0, 0}, {0, 0, 1, 0, 0}, 'S'),
                        MakeTerm(Real{0.5}, {2, -2, 0}, {0, 1, 0}, {0, 1, -1, 0, 0}, 'S'),
                        MakeTerm(-Real{0.5}, {2, -2, 0}, {0, 1, 0}, {0, 1, 1, 0, 0}, 'S')}},
        // Nine terms, the most one call adds: six through v first, then three through E.
        DerivativeCase{"VAndEGiveBothBlocksVFirst",
                       MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 1, 0, 0}, 'C'),
                       BY_MEAN_ANOMALY,
                       {MakeTerm(-Real{1.0}, {3, -3, 0}, {0, 0, 0}, {0, 1, 1, 0, 0}, 'S'),
                        MakeTerm(-Real{0.5}, {3, -3, 0}, {0, 2, 0}, {0, 1, 1, 0, 0}, 'S'),
                        MakeTerm(-Real{1.0}, {3, -3, 0}, {0, 1, 0}, {0, 0, 1, 0, 0}, 'S'),
                        MakeTerm(-Real{1.0}, {3, -3, 0}, {0, 1, 0}, {0, 2, 1, 0, 0}, 'S'),
                        MakeTerm(Real{0.25}, {3, -3, 0}, {0, 2, 0}, {0, 1, -1, 0, 0}, 'S'),
                        MakeTerm(-Real{0.25}, {3, -3, 0}, {0, 2, 0}, {0, 3, 1, 0, 0}, 'S'),
                        MakeTerm(-Real{1.0}, {2, -2, 0}, {0, 0, 0}, {0, 1, 1, 0, 0}, 'S'),
                        MakeTerm(-Real{0.5}, {2, -2, 0}, {0, 1, 0}, {0, 0, 1, 0, 0}, 'S'),
                        MakeTerm(-Real{0.5}, {2, -2, 0}, {0, 1, 0}, {0, 2, 1, 0, 0}, 'S')}},
        DerivativeCase{"IndexOutsideOneToThreeIsEmpty", SIMPLE, 4, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
