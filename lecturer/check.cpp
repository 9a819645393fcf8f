/*
 * Checks a report by recomputing it: the draws read from its text go through the seminar's
 * computation again, and the two texts are compared line by line. One differing line is enough for
 * ALTERED.
 */
#include "lecturer/check.hpp"

#include "driver/seminar.hpp"

namespace {

// The line of `report` (CR LF line ends) that starts at `at`, and `at` moved past its end.
std::string_view NextLine(std::string_view report, std::size_t& at) {
  // Without a further CR LF the line runs to the end of the text; once `at` is there, each call
  // gives an empty line.
  const std::size_t end = report.find("\r\n", at);
  const std::size_t stop = end == std::string_view::npos ? report.size() : end;
  const std::string_view line = report.substr(at, stop - at);
  at = end == std::string_view::npos ? report.size() : end + 2;
  return line;
}

// The column counts from 1. If one line begins the other, it is one past the shorter: "ab" and
// "abc" part at 3.
std::size_t PartingColumn(std::string_view a, std::string_view b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return at + 1;
}

}  // namespace

void CheckReport(std::string_view bytes, ReportCheck& check) {
  // Set first, so that the early return below leaves this verdict standing.
  check.verdict = Verdict::UNREADABLE;
  check.line = check.column = check.differingLines = 0;
  check.printed = check.recomputed = {};
  ReportReading reading;
  if (!ReadDraws(bytes, reading, check.fault)) return;
  check.lfLineEnds = reading.lfLineEnds;
  check.draws = DrawsOfReport(reading);
  const std::size_t length =
      RunSeminarWithDraws(check.draws.data(), check.draws.size(), check.recomputedReport,
                          sizeof check.recomputedReport);
  // Capping the length keeps the view inside the buffer if a larger one is returned.
  const std::string_view recomputed(check.recomputedReport, length < sizeof check.recomputedReport
                                                                ? length
                                                                : sizeof check.recomputedReport);
  std::size_t at = 0;
  for (std::size_t n = 0; n < REPORT_LINE_COUNT; ++n) {
    const std::string_view ours = NextLine(recomputed, at);
    if (reading.lines[n] == ours) continue;
    // Later differences are only counted; the place and both texts stay those of the first.
    if (check.differingLines++ == 0) {
      check.line = n + 1;
      check.column = PartingColumn(reading.lines[n], ours);
      check.printed = reading.lines[n];
      check.recomputed = ours;
    }
  }
  check.verdict = check.differingLines == 0 ? Verdict::GENUINE : Verdict::ALTERED;
}
