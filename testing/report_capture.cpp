/*
 * Runs code with the report held in memory and returns what it wrote, whole or cut into lines with
 * a verdict on their form. The open report is shared state, so captures cannot nest. Separately,
 * expected fields are built by formatting a number, then padding it.
 */
#include "testing/report_capture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "report/report.hpp"

std::string CaptureReportText(const std::function<void()>& write) {
  // Room for the whole report many times over.
  std::string text(std::size_t{1} << 20, '\0');
  OpenReportInMemory(text.data(), text.size());
  write();
  CloseReport();
  const std::size_t length = ReportLengthInMemory();
  if (length > text.size())
    ADD_FAILURE() << "the text of " << length << " bytes is cut to " << text.size();
  // The length can exceed the buffer, so the smaller of the two counts; this also drops the unused
  // zero bytes.
  text.resize(std::min(length, text.size()));
  return text;
}

std::vector<std::string> CrLfLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // "a\r\n\r\nb" gives "a", "" and "b"; a final CR LF adds no empty line.
    start = end + 2;
  }
  return lines;
}

namespace {

// ReportLines: the CrLfLines of `text`; `complete` as CaptureReport gives it.
std::vector<std::string> ReportLines(const std::string& text, bool& complete) {
  std::vector<std::string> lines = CrLfLines(text);
  // Empty text counts as complete.
  complete = text.empty() || text.ends_with("\r\n");
  for (const std::string& line : lines)
    for (char c : line)
      if (!IsPrintableAscii(c)) complete = false;
  return lines;
}

}  // namespace

std::vector<std::string> CaptureReport(const std::function<void()>& write, bool& complete) {
  return ReportLines(CaptureReportText(write), complete);
}

std::string Field(Real x, int width, int decimals) {
  char text[FIXED_TEXT_CAPACITY];
  return Field(std::string(text, FixedPointText(x, decimals, text)), width);
}

std::string Field(const std::string& text, int width) {
  const auto length = static_cast<int>(text.size());
  // Width 6 puts two blanks before "3.14"; text wider than its field stays whole.
  return width > length ? std::string(static_cast<std::size_t>(width - length), ' ') + text : text;
}
