/*
 * Checks the text that the canonical section and its two listing functions write, and how they end
 * on an error. Ordinary output is captured and compared whole with text typed out or built here,
 * line ends included. The listing cases fill the global stores themselves and call the listing
 * functions directly, so they do not depend on a derivative being right. Calls that end in a
 * runtime error run in a child process, whose exit code and message are then examined.
 */
#include "canonical/canonical_section.hpp"

#include <gtest/gtest.h>

#include <string>

#include "report/report.hpp"
#include "report/run_guard.hpp"
#include "testing/program_run.hpp"
#include "testing/report_capture.hpp"
#include "testing/report_tail_lines.hpp"
#include "testing/runtime_error_checks.hpp"
#include "testing/term_fields.hpp"

namespace {

// The section builds its simple term anew, whatever the term held before: the fifty lines
// typed from the worked examples, and the term itself that of the worked example of the term
// line.
TEST(CanonicalSection, WritesTheFiftyLinesOfTheReportsEnd) {
  // Every field differs from what the section must set, so one that is not reset shows in the
  // text.
  SimpleTerm = MakeTerm(-Real{4.0}, {7, 7, 7}, {7, 7, 7}, {7, 7, 7, 7, 7}, 'C');
  EXPECT_EQ(CaptureReportText(CanonicalSection), ReportTailText(0, REPORT_TAIL_LINES.size()));
  // Reads the global term that the section has just left, so this must follow the capture above.
  EXPECT_EQ(CaptureReportText([] { PrintTerm(SimpleTerm); }),
            "      1.0000 * G^{-3} * e^{1} * s^{2} * sin[+(2)*u+(1)*v]\r\n");
}

// A report that cannot take the text stops the section at the check after the write.
TEST(CanonicalSection, StopsAtAFailedWrite) {
  ChildResult outcome = RunInChild([] {
    OpenReport("/dev/full");
    CanonicalSection();
    CloseReport();
  });
  // The exit code means something only if the child ended by itself and not by a signal.
  ASSERT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.exitCode, DISK_FULL_ERROR);
  EXPECT_TRUE(IsRuntimeErrorLine(outcome.out, DISK_FULL_ERROR)) << outcome.out;
}

struct ListingCase {
  const char* name;
  void (*list)(std::uint8_t, std::uint8_t);
  std::uint8_t index;
  std::uint8_t count;
  const char* countLine;
};

// GoogleTest finds this through the argument's namespace and prints the name in place of the
// struct's raw bytes.
void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }

class DerivativeListing : public testing::TestWithParam<ListingCase> {
 protected:
  // Each store holds distinct terms, so the lines show which elements were listed.
  void SetUp() override {
    for (int i = 1; i <= MOMENTUM_SERIES_CAPACITY; ++i)
      MomentumSeries[static_cast<std::size_t>(i)] =
          MakeTerm(i, {i, 0, 0}, {0, 0, 0}, {0, 0, 0, 0, 0}, 'C');
    // Sign, kind and exponents differ from the momentum terms, so a listing from the wrong store
    // fails.
    for (int i = 1; i <= ANGLE_SERIES_CAPACITY; ++i)
      AngleSeries[static_cast<std::size_t>(i)] =
          MakeTerm(-i, {0, 0, 0}, {0, 0, 0}, {i, 0, 0, 0, 0}, 'S');
  }
};

TEST_P(DerivativeListing, WritesTheHeaderLinesAndCountTerms) {
  const ListingCase& c = GetParam();
  std::string expected = " one simple term is  (1/G^3)*e*sin^2i*sin(2u~+v)\r\n";
  expected += c.countLine;
  expected += "\r\n";
  const bool momentum = c.list == ListMomentumDerivative;
  for (int i = 1; i <= c.count; ++i) {
    char line[80];
    // Seven columns and four decimals give the coefficient a width of 12: i = 15 prints as 15.0000
    // after five spaces.
    if (momentum)
      std::snprintf(line, sizeof line, "%7d.0000 * L^{%d} * cos[]\r\n", i, i);
    else
      std::snprintf(line, sizeof line, "%7d.0000 * sin[+(%d)*u]\r\n", -i, i);
    expected += line;
  }
  EXPECT_EQ(CaptureReportText([&] { c.list(c.index, c.count); }), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DerivativeListing,
    testing::Values(
        ListingCase{"ByLNoTerm", ListMomentumDerivative, 1, 0, " to L  there are  0 terms"},
        ListingCase{"ByGOneTerm", ListMomentumDerivative, 2, 1, " to G  there are  1 terms"},
        ListingCase{"ByHFiveTerms", ListMomentumDerivative, 3, 5, " to H  there are  5 terms"},
        ListingCase{"ByLFullStore", ListMomentumDerivative, 1, 15, " to L  there are 15 terms"},
        ListingCase{"BylNoTerm", ListAngleDerivative, 1, 0, " to l  there are  0 terms"},
        ListingCase{"BygOneTerm", ListAngleDerivative, 2, 1, " to g  there are  1 terms"},
        ListingCase{"ByhFullStore", ListAngleDerivative, 3, 12, " to h  there are 12 terms"}),
    [](const auto& info) { return std::string(info.param.name); });

// A count beyond the store would list terms that were never stored.
TEST(DerivativeListing, CountBeyondTheStoreIsARangeError) {
  const struct {
    void (*list)(std::uint8_t, std::uint8_t);
    std::uint8_t count;
  } cases[] = {{ListMomentumDerivative, MOMENTUM_SERIES_CAPACITY + 1},
               {ListAngleDerivative, ANGLE_SERIES_CAPACITY + 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.count});
    ScratchFolder folder;
    ChildResult outcome = RunInChild([&] {
      OpenReport(folder.File("report.txt"));
      // Index 1 is valid for both functions, so the count alone, one above the capacity, causes
      // the error.
      c.list(1, c.count);
    });
    ASSERT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.exitCode, RANGE_ERROR);
    EXPECT_TRUE(IsRuntimeErrorLine(outcome.out, RANGE_ERROR)) << outcome.out;
  }
}

}  // namespace
