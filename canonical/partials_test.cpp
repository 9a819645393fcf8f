/*
 * Pins the printed form of the tables of v and E: the fixture overwrites the tables with junk,
 * runs the two initialisers in the order they need, and the captured listing must equal the
 * reference lines of the report.
 */
#include "canonical/partials.hpp"

#include <gtest/gtest.h>

#include "testing/report_capture.hpp"
#include "testing/report_tail_lines.hpp"
#include "testing/term_fields.hpp"

namespace {

class DerivativeTables : public testing::Test {
 protected:
  // Junk first, so that a field the initialisers leave alone shows in the listing.
  void SetUp() override {
    const Term junk = WithJunk();
    for (Term* t : {&DpDG, &DeDL, &DeDG, &DsDG, &DsDH, &DEDL, &DEDG}) *t = junk;
    for (std::size_t i = 1; i <= 2; ++i) DvDL[i] = DvDG[i] = DEDl[i] = junk;
    for (std::size_t i = 1; i <= 4; ++i) DvDl[i] = junk;
    InitBasicPartials();
    InitAnomalyPartials();
  }

  static Term WithJunk() {
    Term t = MakeTerm(-Real{7.0}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5, 5, 5}, 'S');
    // MakeTerm takes no auxExp, so its junk is set separately.
    t.auxExp = {{5, 5, 5}};
    return t;
  }
};

TEST_F(DerivativeTables, AreListedAsTheEighteenLinesOfTheReport) {
  EXPECT_EQ(CaptureReportText(ListAnomalyPartials), ReportTailText(0, ANOMALY_TABLE_LINES));
}

}  // namespace
