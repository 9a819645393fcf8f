#include "canonical/product.hpp"

#include <gtest/gtest.h>

#include <string>

#include "testing/term_fields.hpp"

namespace {

struct ProductCase {
  const char* name;
  Term a;
  Term b;
  int n;
  Term first;
  Term second;
};

void PrintTo(const ProductCase& c, std::ostream* os) { *os << c.name; }

class MultiplyTermsCase : public testing::TestWithParam<ProductCase> {};

TEST_P(MultiplyTermsCase, GivesTheProductToSumTerms) {
  const ProductCase& c = GetParam();
  std::uint8_t n = 99;
  Term first = MakeTerm(Real{5.0}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9, 9, 9}, 'S');
  Term second = first;
  MultiplyTerms(c.a, c.b, n, first, second);
  EXPECT_EQ(n, c.n);
  EXPECT_EQ(first, c.first);
  EXPECT_EQ(second, c.second);
}

// Both results may be the storage of the factors themselves.
TEST_P(MultiplyTermsCase, AllowsTheResultsToBeTheFactors) {
  const ProductCase& c = GetParam();
  Term a = c.a;
  Term b = c.b;
  std::uint8_t n = 0;
  MultiplyTerms(a, b, n, a, b);
  EXPECT_EQ(n, c.n);
  EXPECT_EQ(a, c.first);
  EXPECT_EQ(b, c.second);
}

Term WithAux(Term t, int a1, int a2, int a3) {
  t.auxExp = {
      {static_cast<std::int8_t>(a1), static_cast<std::int8_t>(a2), static_cast<std::int8_t>(a3)}};
  return t;
}

// Kinds of the four pairs: A = 3u + v times B = u + 2v, coefficients 2 and 0.5, so that
// A - B = 2u - v and A + B = 4u + 3v, with the factor 1/2 a coefficient of 0.5 each.
Term KindFactorA(char kind) {
  return MakeTerm(Real{2.0}, {1, 0, 0}, {0, 2, 0}, {3, 1, 0, 0, 0}, kind);
}
Term KindFactorB(char kind) {
  return MakeTerm(Real{0.5}, {0, -1, 0}, {0, -1, 0}, {1, 2, 0, 0, 0}, kind);
}
Term KindDifference(Real coef, char kind) {
  return MakeTerm(coef, {1, -1, 0}, {0, 1, 0}, {2, -1, 0, 0, 0}, kind);
}
Term KindSum(Real coef, char kind) {
  return MakeTerm(coef, {1, -1, 0}, {0, 1, 0}, {4, 3, 0, 0, 0}, kind);
}

const Term ANGLE_FREE_COSINE = MakeTerm(Real{3.0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'C');
const Term ANGLE_FREE_SINE = MakeTerm(Real{3.0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'S');

INSTANTIATE_TEST_SUITE_P(
    Cases, MultiplyTermsCase,
    testing::Values(
        // 3 G^-3 e s^2 cos(2u + v) times the first entry of dv/dL, 2 L^-1 e^-1 sin v.
        ProductCase{"WorkedExample",
                    MakeTerm(Real{3.0}, {0, -3, 0}, {0, 1, 2}, {2, 1, 0, 0, 0}, 'C'),
                    MakeTerm(Real{2.0}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0, 0, 0}, 'S'), 2,
                    MakeTerm(-Real{3.0}, {-1, -3, 0}, {0, 0, 2}, {2, 0, 0, 0, 0}, 'S'),
                    MakeTerm(Real{3.0}, {-1, -3, 0}, {0, 0, 2}, {2, 2, 0, 0, 0}, 'S')},
        // cos v sin 2v = -(1/2) sin(-v) + (1/2) sin 3v = (1/2) sin v + (1/2) sin 3v.
        ProductCase{"NormalisationFlipsASine",
                    MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0, 0, 0}, 'C'),
                    MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 2, 0, 0, 0}, 'S'), 2,
                    MakeTerm(Real{0.5}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0, 0, 0}, 'S'),
                    MakeTerm(Real{0.5}, {0, 0, 0}, {0, 0, 0}, {0, 3, 0, 0, 0}, 'S')},
        // cos v cos 2v: cos(-v) = cos v keeps its coefficient.
        ProductCase{"NormalisationKeepsACosineCoefficient",
                    MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0, 0, 0}, 'C'),
                    MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 2, 0, 0, 0}, 'C'), 2,
                    MakeTerm(Real{0.5}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0, 0, 0}, 'C'),
                    MakeTerm(Real{0.5}, {0, 0, 0}, {0, 0, 0}, {0, 3, 0, 0, 0}, 'C')},
        ProductCase{"CosineCosine", KindFactorA('C'), KindFactorB('C'), 2,
                    KindDifference(Real{0.5}, 'C'), KindSum(Real{0.5}, 'C')},
        ProductCase{"SineSine", KindFactorA('S'), KindFactorB('S'), 2,
                    KindDifference(Real{0.5}, 'C'), KindSum(-Real{0.5}, 'C')},
        ProductCase{"SineCosine", KindFactorA('S'), KindFactorB('C'), 2,
                    KindDifference(Real{0.5}, 'S'), KindSum(Real{0.5}, 'S')},
        ProductCase{"CosineSine", KindFactorA('C'), KindFactorB('S'), 2,
                    KindDifference(-Real{0.5}, 'S'), KindSum(Real{0.5}, 'S')},
        // An angle-free cosine is 1: no one half.
        ProductCase{"TwoAngleFreeCosines", ANGLE_FREE_COSINE,
                    MakeTerm(Real{4.0}, {0, 2, 0}, {1, 0, 0}, {0, 0, 0, 0, 0}, 'C'), 1,
                    MakeTerm(Real{12.0}, {1, 2, 0}, {1, 0, 0}, {0, 0, 0, 0, 0}, 'C'), ZeroTerm},
        ProductCase{"AngleFreeCosineTimesSine", ANGLE_FREE_COSINE,
                    MakeTerm(Real{0.5}, {0, 0, 0}, {0, 0, 1}, {1, -2, 0, 0, 0}, 'S'), 1,
                    MakeTerm(Real{1.5}, {1, 0, 0}, {0, 0, 1}, {1, -2, 0, 0, 0}, 'S'), ZeroTerm},
        ProductCase{"SineTimesAngleFreeCosine",
                    MakeTerm(Real{0.5}, {0, 0, 0}, {0, 0, 1}, {0, -1, 0, 0, 0}, 'S'),
                    ANGLE_FREE_COSINE, 1,
                    MakeTerm(-Real{1.5}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0, 0, 0}, 'S'), ZeroTerm},
        ProductCase{"AngleFreeCosineTimesCosineOfMinusV", ANGLE_FREE_COSINE,
                    MakeTerm(Real{0.5}, {0, 0, 0}, {0, 0, 0}, {0, -1, 0, 0, 0}, 'C'), 1,
                    MakeTerm(Real{1.5}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0, 0, 0}, 'C'), ZeroTerm},
        // sin 0 = 0: nothing, but the first result keeps powers, coefficient and kind.
        ProductCase{"AngleFreeSineFirst", ANGLE_FREE_SINE,
                    MakeTerm(Real{2.0}, {0, 1, 0}, {0, 0, 0}, {2, 1, 0, 0, 0}, 'C'), 0,
                    MakeTerm(Real{6.0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'S'), ZeroTerm},
        ProductCase{"AngleFreeSineSecond",
                    MakeTerm(Real{2.0}, {0, 1, 0}, {0, 0, 0}, {2, 1, 0, 0, 0}, 'S'),
                    ANGLE_FREE_SINE, 0,
                    MakeTerm(Real{6.0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'C'), ZeroTerm},
        ProductCase{"AngleFreeSineTimesAngleFreeCosine", ANGLE_FREE_SINE, ANGLE_FREE_COSINE, 0,
                    MakeTerm(Real{9.0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'S'), ZeroTerm},
        // cos^2 A = (1 + cos 2A)/2; the argument-free difference term is still reported.
        ProductCase{"CosineTimesItself",
                    MakeTerm(Real{2.0}, {0, 1, 0}, {0, 0, 0}, {1, -1, 0, 0, 0}, 'C'),
                    MakeTerm(Real{2.0}, {0, 1, 0}, {0, 0, 0}, {1, -1, 0, 0, 0}, 'C'), 2,
                    MakeTerm(Real{2.0}, {0, 2, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'C'),
                    MakeTerm(Real{2.0}, {0, 2, 0}, {0, 0, 0}, {2, -2, 0, 0, 0}, 'C')},
        // sin^2 A = (1 - cos 2A)/2.
        ProductCase{"SineTimesItself",
                    MakeTerm(Real{2.0}, {0, 1, 0}, {0, 0, 0}, {1, -1, 0, 0, 0}, 'S'),
                    MakeTerm(Real{2.0}, {0, 1, 0}, {0, 0, 0}, {1, -1, 0, 0, 0}, 'S'), 2,
                    MakeTerm(Real{2.0}, {0, 2, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'C'),
                    MakeTerm(-Real{2.0}, {0, 2, 0}, {0, 0, 0}, {2, -2, 0, 0, 0}, 'C')},
        // sin A cos A = (sin 0 + sin 2A)/2: the term of value 0 is reported, not dropped.
        ProductCase{"SineTimesCosineOfTheSameArgument",
                    MakeTerm(Real{3.0}, {0, 0, 0}, {0, 1, 0}, {2, 1, 0, 0, 0}, 'S'),
                    MakeTerm(Real{0.5}, {0, 0, 0}, {0, 1, 0}, {2, 1, 0, 0, 0}, 'C'), 2,
                    MakeTerm(Real{0.75}, {0, 0, 0}, {0, 2, 0}, {0, 0, 0, 0, 0}, 'S'),
                    MakeTerm(Real{0.75}, {0, 0, 0}, {0, 2, 0}, {4, 2, 0, 0, 0}, 'S')},
        // Every exponent sum, auxExp included, wraps in 8 bits.
        ProductCase{
            "ExponentSumsWrapInEightBits",
            WithAux(MakeTerm(Real{1.0}, {127, -128, 1}, {127, 0, -1}, {0, 0, 0, 0, 0}, 'C'), 127, 1,
                    -128),
            WithAux(MakeTerm(Real{1.0}, {1, -1, 2}, {1, 0, 1}, {0, 0, 0, 0, 0}, 'C'), 1, 2, -1), 1,
            WithAux(MakeTerm(Real{1.0}, {-128, 127, 3}, {-128, 0, 0}, {0, 0, 0, 0, 0}, 'C'), -128,
                    3, 127),
            ZeroTerm},
        // The multipliers of E, h and t are combined like those of u and v.
        ProductCase{"EccentricAnomalyIsKept",
                    MakeTerm(Real{2.0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 1, 0, 0}, 'C'),
                    MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0, 0, 0}, 'C'), 2,
                    MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {1, -1, 1, 0, 0}, 'C'),
                    MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1, 0, 0}, 'C')},
        // cos E carries an angle, so it is no plain 1 and the product has two terms.
        ProductCase{"OnlyEIsNotAngleFree",
                    MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 0, 0}, 'C'),
                    MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0, 0, 0}, 'C'), 2,
                    MakeTerm(Real{0.5}, {0, 0, 0}, {0, 0, 0}, {0, 1, -1, 0, 0}, 'C'),
                    MakeTerm(Real{0.5}, {0, 0, 0}, {0, 0, 0}, {0, 1, 1, 0, 0}, 'C')},
        ProductCase{"SineOfOnlyHTimesAngleFreeCosine",
                    MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0, -1, 2}, 'S'),
                    ANGLE_FREE_COSINE, 1,
                    MakeTerm(-Real{3.0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0, 1, -2}, 'S'), ZeroTerm},
        // sin(v + h) cos(v + 2h) = (sin(-h) + sin(2v + 3h))/2, sin(-h) = -sin h.
        ProductCase{"NormalisationLooksAtH",
                    MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0, 1, 0}, 'S'),
                    MakeTerm(Real{1.0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0, 2, 0}, 'C'), 2,
                    MakeTerm(-Real{0.5}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0, 1, 0}, 'S'),
                    MakeTerm(Real{0.5}, {0, 0, 0}, {0, 0, 0}, {0, 2, 0, 3, 0}, 'S')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
