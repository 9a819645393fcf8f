#include "testing/report_capture.hpp"

#include "driver/report.hpp"
#include "testing/program_run.hpp"

std::string CaptureReportText(const std::function<void()>& write) {
  ScratchFolder folder;
  const std::string path = folder.File("report.txt");
  OpenReport(path);
  write();
  CloseReport();
  return ReadFile(path);
}

std::vector<std::string> ReportLines(const std::string& text, bool& complete) {
  std::vector<std::string> lines;
  complete = text.empty() || text.ends_with("\r\n");
  std::string::size_type start = 0;
  while (start < text.size()) {
    const auto end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  for (const auto& line : lines)
    for (char c : line)
      if (c < ' ' || c > '~') complete = false;
  return lines;
}

std::vector<std::string> CaptureReport(const std::function<void()>& write, bool& complete) {
  return ReportLines(CaptureReportText(write), complete);
}

std::string Field(Real x, int width, int decimals) {
  char text[FIXED_TEXT_CAPACITY];
  return Field(std::string(text, FixedPointText(x, decimals, text)), width);
}

std::string Field(const std::string& text, int width) {
  const auto length = static_cast<int>(text.size());
  return width > length ? std::string(static_cast<std::size_t>(width - length), ' ') + text : text;
}
