// For tests: the lines that a piece of code writes into the report.
#pragma once

#include <string>
#include <vector>

#include "driver/extended.hpp"

// CaptureReport: opens the report on a fresh temporary file, runs `write`, closes the report
// and returns its lines without their CR LF ends. `complete` is false when the text does not
// end with CR LF or holds another control character.
template <typename Write>
std::vector<std::string> CaptureReport(Write write, bool& complete);

// Field: the text that WriteReal(x, width, decimals) writes, blanks included.
std::string Field(Real x, int width, int decimals);

// Field: the text that WriteStr(text, width) or WriteInt writes.
std::string Field(const std::string& text, int width);

// Implementation detail of CaptureReport.
std::string OpenCaptureFile();
std::vector<std::string> ReadCaptureFile(const std::string& path, bool& complete);

template <typename Write>
std::vector<std::string> CaptureReport(Write write, bool& complete) {
  const std::string path = OpenCaptureFile();
  write();
  return ReadCaptureFile(path, complete);
}
