/*
 * Runs the merging, appending and printing of terms against expected stores, exit codes and report
 * lines. A Store record bundles the functions of one series, so the same test bodies run on the
 * momentum and the angle series through function pointers. Both series are globals that outlive a
 * test; what counts as stored is decided by the caller's count alone, which starts at 0 in every
 * fixture and moves on by reference. Overflow ends the process, so those cases run in a child and
 * are judged by its exit code and output. Printing is compared as captured text, line ending
 * included.
 */
#include "canonical/term.hpp"

#include <gtest/gtest.h>

#include <string>

#include "report/run_guard.hpp"
#include "testing/program_run.hpp"
#include "testing/report_capture.hpp"
#include "testing/runtime_error_checks.hpp"
#include "testing/term_fields.hpp"

namespace {

// The two stores behave alike; every merge test runs on both.
struct Store {
  const char* name;
  void (*merge)(Term, std::uint8_t&);
  void (*append)(Term, std::uint8_t&);
  // The two series have different array types because their capacities differ (15 and 12), so no
  // single reference type could name both; a function returning one element hides that.
  Term& (*at)(std::size_t);
  std::uint8_t capacity;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the name in place of the
// raw bytes of the record.
void PrintTo(const Store& c, std::ostream* os) { *os << c.name; }

Term& MomentumAt(std::size_t i) { return MomentumSeries[i]; }
Term& AngleAt(std::size_t i) { return AngleSeries[i]; }

const Store MOMENTUM_STORE{"Momentum", MergeIntoMomentumSeries, AppendToMomentumSeries, MomentumAt,
                           MOMENTUM_SERIES_CAPACITY};
const Store ANGLE_STORE{"Angle", MergeIntoAngleSeries, AppendToAngleSeries, AngleAt,
                        ANGLE_SERIES_CAPACITY};

class MergeInto : public testing::TestWithParam<Store> {
 protected:
  // Leftovers of an earlier test lie above the count and must not be read.
  void SetUp() override {
    // The filler has kind 'C' and coefficient 9, unlike the base term, so a slot that was never
    // written is easy to tell from a stored one.
    for (std::size_t i = 1; i <= GetParam().capacity; ++i)
      GetParam().at(i) = MakeTerm(Real{9.0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1, 0, 0}, 'C');
  }

  void Merge(const Term& t) { GetParam().merge(t, count); }
  Term& At(std::size_t i) { return GetParam().at(i); }

  std::uint8_t count = 0;
  // The coefficients added to this 1.5 are short binary fractions (0.25, 2.0, 0.5), so the sums
  // are exact and can be compared without a tolerance.
  const Term base = MakeTerm(Real{1.5}, {1, -3, 0}, {0, 1, 2}, {2, 1, 0, 0, 0}, 'S');
};

TEST_P(MergeInto, AnEmptySeriesStoresTheTermAtIndexOne) {
  Merge(base);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(At(1), base);
}

TEST_P(MergeInto, AlikeTermsAddTheirCoefficients) {
  Merge(base);
  Term again = base;
  again.coef = Real{0.25};
  Merge(again);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(At(1).coef, Real{1.75});
}

TEST_P(MergeInto, AnyDifferenceInKindPowerOrMultiplierOfUVEKeepsTermsApart) {
  struct Change {
    const char* field;
    void (*apply)(Term&);
  };
  // Every entry must set its field to a value that base does not have, for instance L from 1 to 2
  // or v from 1 to 0. An entry that repeated base's value would merge, leaving count at 1.
  const Change changes[] = {
      {"kind", [](Term& t) { t.kind = 'C'; }},    {"L", [](Term& t) { t.momentExp[1] = 2; }},
      {"G", [](Term& t) { t.momentExp[2] = 3; }}, {"H", [](Term& t) { t.momentExp[3] = -1; }},
      {"p", [](Term& t) { t.factorExp[1] = 1; }}, {"e", [](Term& t) { t.factorExp[2] = 2; }},
      {"s", [](Term& t) { t.factorExp[3] = 1; }}, {"u", [](Term& t) { t.angleMult[1] = -2; }},
      {"v", [](Term& t) { t.angleMult[2] = 0; }}, {"E", [](Term& t) { t.angleMult[3] = 1; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.field);
    // Resetting the count is enough to empty the series: the next merge searches no element and
    // overwrites index 1.
    count = 0;
    Merge(base);
    Term other = base;
    change.apply(other);
    Merge(other);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(At(1), base);
    EXPECT_EQ(At(2), other);
  }
}

TEST_P(MergeInto, AuxExpAndMultipliersOfHAndTAreNotCompared) {
  Merge(base);
  Term other = base;
  other.auxExp[1] = 4;
  other.auxExp[3] = -2;
  other.angleMult[4] = 3;
  other.angleMult[5] = -1;
  other.coef = Real{2.0};
  Merge(other);
  ASSERT_EQ(count, 1);
  Term expected = base;
  expected.coef = Real{3.5};  // the element keeps its own auxExp and h, t
  EXPECT_EQ(At(1), expected);
}

TEST_P(MergeInto, OnlyTheLowestAlikeIndexReceivesTheCoefficient) {
  Term other = MakeTerm(Real{7.0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0, 0, 0}, 'C');
  // Append is used because it does not search; merging base twice would fold both into one
  // element. The series now holds 7.0, 1.5 and 1.5, and the search for the later 0.5 passes index
  // 1, stops at index 2 with 2.0 and never reaches index 3.
  GetParam().append(other, count);
  GetParam().append(base, count);
  GetParam().append(base, count);
  Term more = base;
  more.coef = Real{0.5};
  Merge(more);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(At(1).coef, Real{7.0});
  EXPECT_EQ(At(2).coef, Real{2.0});
  EXPECT_EQ(At(3).coef, Real{1.5});
}

TEST_P(MergeInto, ASumOfExactlyZeroStaysAndPrintsWithFourZeroDecimals) {
  Merge(base);
  Term opposite = base;
  // 1.5 + (-1.5) gives 0, and the element is not removed, so count stays 1 and later indices would
  // not shift.
  opposite.coef = -base.coef;
  Merge(opposite);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(At(1).coef, Real{0.0});
  EXPECT_EQ(CaptureReportText([&] { PrintTerm(At(1)); }),
            "      0.0000 * L^{1} * G^{-3} * e^{1} * s^{2} * sin[+(2)*u+(1)*v]\r\n");
}

TEST_P(MergeInto, FillsTheStoreToItsCapacity) {
  // The power of L runs from 1 to the capacity, so no two terms are alike and each takes a new
  // slot. The last one therefore carries the capacity itself as its power.
  for (int i = 1; i <= GetParam().capacity; ++i)
    Merge(MakeTerm(Real{1.0}, {i, 0, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'C'));
  ASSERT_EQ(count, GetParam().capacity);
  EXPECT_EQ(At(GetParam().capacity).momentExp[1], GetParam().capacity);
}

INSTANTIATE_TEST_SUITE_P(BothStores, MergeInto, testing::Values(MOMENTUM_STORE, ANGLE_STORE),
                         [](const auto& info) { return std::string(info.param.name); });

// A term that no longer fits stops the run as a range fault, whichever way it arrives.
struct OverflowCase {
  const char* name;
  Store store;
  // True sends the term that is one too many through merge, false through append.
  bool merge;
};

void PrintTo(const OverflowCase& c, std::ostream* os) { *os << c.name; }

class StoreOverflow : public testing::TestWithParam<OverflowCase> {};

TEST_P(StoreOverflow, StopsTheRunWithRangeError201) {
  const OverflowCase& c = GetParam();
  // The count lives inside the body because the child fills its own copy of the series; nothing it
  // stores reaches the parent.
  ChildResult outcome = RunInChild([&] {
    std::uint8_t count = 0;
    for (int i = 1; i <= c.store.capacity; ++i)
      c.store.append(MakeTerm(Real{1.0}, {i, 0, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'C'), count);
    // Its power of L is 0 while the stored terms have 1 and up, so merge finds nothing alike and
    // has to append. An alike term would be added to an element of the full series without any
    // error.
    const Term extra = MakeTerm(Real{1.0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'C');
    if (c.merge)
      c.store.merge(extra, count);
    else
      c.store.append(extra, count);
  });
  // Checked first, since an exit code means something only when no signal ended the child.
  ASSERT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.exitCode, RANGE_ERROR);
  EXPECT_TRUE(IsRuntimeErrorLine(outcome.out, RANGE_ERROR)) << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreOverflow,
                         testing::Values(OverflowCase{"MomentumMerge", MOMENTUM_STORE, true},
                                         OverflowCase{"MomentumAppend", MOMENTUM_STORE, false},
                                         OverflowCase{"AngleMerge", ANGLE_STORE, true},
                                         OverflowCase{"AngleAppend", ANGLE_STORE, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PrintCase {
  const char* name;
  Term term;
  const char* line;
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class PrintTermLine : public testing::TestWithParam<PrintCase> {};

TEST_P(PrintTermLine, WritesTheTermAsOneLine) {
  // GetParam is a static member of the fixture, so the lambda can call it without capturing
  // anything.
  EXPECT_EQ(CaptureReportText([] { PrintTerm(GetParam().term); }), GetParam().line);
}

Term WithAux(Term t) {
  // The values are all nonzero, so any of them that leaked into the printed line would show.
  t.auxExp = {{5, -1, 2}};
  return t;
}

// The coefficient is right-aligned in 12 columns with 4 decimals: 1.0000 gets six leading spaces,
// while -12345678.2500 needs 14 characters and widens the field instead of being cut. The byte
// limits -128 and 127 show that exponents and multipliers print as numbers, not as characters.
INSTANTIATE_TEST_SUITE_P(
    Lines, PrintTermLine,
    testing::Values(
        PrintCase{"SimpleTerm", MakeTerm(Real{1.0}, {0, -3, 0}, {0, 1, 2}, {2, 1, 0, 0, 0}, 'S'),
                  "      1.0000 * G^{-3} * e^{1} * s^{2} * sin[+(2)*u+(1)*v]\r\n"},
        PrintCase{"MonomialOfDvDl",
                  MakeTerm(Real{1.0}, {3, -3, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'C'),
                  "      1.0000 * L^{3} * G^{-3} * cos[]\r\n"},
        PrintCase{"NoPowerNoAngle",
                  MakeTerm(-Real{2.5}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'C'),
                  "     -2.5000 * cos[]\r\n"},
        PrintCase{"NegativeMultiplierInsideParentheses",
                  MakeTerm(-Real{0.75}, {-1, -3, 0}, {0, 1, 2}, {2, -1, 0, 0, 0}, 'S'),
                  "     -0.7500 * L^{-1} * G^{-3} * e^{1} * s^{2} * sin[+(2)*u+(-1)*v]\r\n"},
        PrintCase{"EveryPowerAndEAnomaly",
                  MakeTerm(Real{0.125}, {1, 2, -3}, {-4, 5, 6}, {0, -7, 8, 0, 0}, 'C'),
                  "      0.1250 * L^{1} * G^{2} * H^{-3} * p^{-4} * e^{5} * s^{6} * "
                  "cos[+(-7)*v+(8)*E]\r\n"},
        PrintCase{"MultipliersOfHAndTAndAuxExpAreNotWritten",
                  WithAux(MakeTerm(Real{3.0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0, 4, -5}, 'S')),
                  "      3.0000 * G^{1} * sin[]\r\n"},
        PrintCase{"ByteLimits",
                  MakeTerm(Real{1.0}, {-128, 127, 0}, {0, 0, 0}, {-128, 0, 0, 0, 0}, 'C'),
                  "      1.0000 * L^{-128} * G^{127} * cos[+(-128)*u]\r\n"},
        PrintCase{"CoefficientWiderThanItsField",
                  MakeTerm(-Real{12345678.25}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'C'),
                  "-12345678.2500 * cos[]\r\n"},
        PrintCase{"CoefficientRoundedToFourDecimals",
                  MakeTerm(Real{1.0} / 3, {0, 0, 0}, {0, 1, 0}, {1, 0, 0, 0, 0}, 'S'),
                  "      0.3333 * e^{1} * sin[+(1)*u]\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
