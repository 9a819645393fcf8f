#include "canonical/partials.hpp"

#include <gtest/gtest.h>

#include "testing/report_capture.hpp"
#include "testing/report_tail_lines.hpp"
#include "testing/term_fields.hpp"

namespace {

class DerivativeTables : public testing::Test {
 protected:
  // Garbage first, so that every field must be set by the initialisers.
  void SetUp() override {
    const Term junk = WithJunk();
    for (Term* t : {&DpDG, &DeDL, &DeDG, &DsDG, &DsDH, &DEDL, &DEDG}) *t = junk;
    for (std::size_t i = 1; i <= 2; ++i) DvDL[i] = DvDG[i] = DEDl[i] = junk;
    for (std::size_t i = 1; i <= 4; ++i) DvDl[i] = junk;
    InitBasicPartials();
    InitAnomalyPartials();
  }

  static Term WithJunk() {
    Term t = MakeTerm(-7.0L, {5, 5, 5}, {5, 5, 5}, {5, 5, 5, 5, 5}, 'S');
    t.auxExp = {{5, 5, 5}};
    return t;
  }
};

struct TableEntry {
  const char* name;
  const Term& actual;
  Term expected;
};

TEST_F(DerivativeTables, HoldTheirTermsFieldByField) {
  // coef; L G H; p e s; u v E h t; kind.
  const TableEntry entries[] = {
      {"DpDG", DpDG, MakeTerm(2.0L, {0, -1, 0}, {1, 0, 0}, {0, 0, 0, 0, 0}, 'C')},
      {"DeDL", DeDL, MakeTerm(1.0L, {-3, 2, 0}, {0, -1, 0}, {0, 0, 0, 0, 0}, 'C')},
      {"DeDG", DeDG, MakeTerm(-1.0L, {-2, 1, 0}, {0, -1, 0}, {0, 0, 0, 0, 0}, 'C')},
      {"DsDG", DsDG, MakeTerm(1.0L, {0, -3, 2}, {0, 0, -1}, {0, 0, 0, 0, 0}, 'C')},
      {"DsDH", DsDH, MakeTerm(-1.0L, {0, -2, 1}, {0, 0, -1}, {0, 0, 0, 0, 0}, 'C')},
      {"DvDL[1]", DvDL[1], MakeTerm(2.0L, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0, 0, 0}, 'S')},
      {"DvDL[2]", DvDL[2], MakeTerm(0.5L, {-1, 0, 0}, {0, 0, 0}, {0, 2, 0, 0, 0}, 'S')},
      {"DvDG[1]", DvDG[1], MakeTerm(-2.0L, {0, -1, 0}, {0, -1, 0}, {0, 1, 0, 0, 0}, 'S')},
      {"DvDG[2]", DvDG[2], MakeTerm(-0.5L, {0, -1, 0}, {0, 0, 0}, {0, 2, 0, 0, 0}, 'S')},
      {"DEDL", DEDL, MakeTerm(1.0L, {-2, 1, 0}, {0, -1, 0}, {0, 1, 0, 0, 0}, 'S')},
      {"DEDG", DEDG, MakeTerm(-1.0L, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0, 0, 0}, 'S')},
      {"DvDl[1]", DvDl[1], MakeTerm(1.0L, {3, -3, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'C')},
      {"DvDl[2]", DvDl[2], MakeTerm(0.5L, {3, -3, 0}, {0, 2, 0}, {0, 0, 0, 0, 0}, 'C')},
      {"DvDl[3]", DvDl[3], MakeTerm(2.0L, {3, -3, 0}, {0, 1, 0}, {0, 1, 0, 0, 0}, 'C')},
      {"DvDl[4]", DvDl[4], MakeTerm(0.5L, {3, -3, 0}, {0, 2, 0}, {0, 2, 0, 0, 0}, 'C')},
      {"DEDl[1]", DEDl[1], MakeTerm(1.0L, {2, -2, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'C')},
      {"DEDl[2]", DEDl[2], MakeTerm(1.0L, {2, -2, 0}, {0, 1, 0}, {0, 1, 0, 0, 0}, 'C')},
  };
  for (const TableEntry& entry : entries) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(entry.actual, entry.expected);
  }
}

TEST_F(DerivativeTables, AreListedAsTheEighteenLinesOfTheReport) {
  EXPECT_EQ(CaptureReportText(ListAnomalyPartials), ReportTailText(0, ANOMALY_TABLE_LINES));
}

}  // namespace
