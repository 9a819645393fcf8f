// Test support: the report text that a piece of code writes, and the fields it should hold.
//
//   bool complete = false;
//   std::vector<std::string> lines = CaptureReport([] { RoundTripSection(); }, complete);
//   EXPECT_EQ(lines[0], "a=" + Field(7015.954L, 18, 6) + "  km");
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "real/real.hpp"

// CaptureReportText: opens the report in memory, runs `write`, closes the report and returns
// its whole text, CR LF line ends included (up to 1 MiB: a longer text fails the test).
std::string CaptureReportText(const std::function<void()>& write);

// CrLfLines: `text` cut after every CR LF, without the line ends. A last line without CR LF
// is kept as it stands, and a CR or LF alone stays inside its line.
std::vector<std::string> CrLfLines(std::string_view text);

// IsPrintableAscii: whether c is printable 7-bit ASCII, blank to tilde.
inline bool IsPrintableAscii(char c) { return c >= ' ' && c <= '~'; }

// CaptureReport: the CrLfLines of CaptureReportText(write). `complete` is false when the text
// does not end with CR LF or holds a character that is not printable 7-bit ASCII.
std::vector<std::string> CaptureReport(const std::function<void()>& write, bool& complete);

// Field: the text that WriteReal(x, width, decimals) writes, blanks included.
std::string Field(Real x, int width, int decimals);

// Field: the text that WriteStr(text, width) or WriteInt writes.
std::string Field(const std::string& text, int width);
