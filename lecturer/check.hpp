// The check of a handed-in report: its draws read from the file, the seminar run on exactly
// those draws with the report written into memory, and the file compared with that report
// line by line.
//
//   static ReportCheck check;
//   CheckReport(bytes, check);
//   if (check.verdict == Verdict::ALTERED) ... check.line, check.printed, check.recomputed
#pragma once

#include <cstddef>
#include <string_view>

#include "lecturer/draws.hpp"
#include "reader/report_reader.hpp"

enum class Verdict {
  GENUINE,     // the file is what the program writes for its draws
  ALTERED,     // a report's length and layout, but not the program's text for its draws
  UNREADABLE,  // not a report's length and layout: the reader's message says why
};

struct ReportCheck {
  Verdict verdict = Verdict::UNREADABLE;
  bool lfLineEnds = false;  // checked on its text: LF alone ends its lines
  Draws draws{};            // of a genuine or altered file
  // Of an altered file: the first line that differs (from 1), the column where the two texts
  // of it part (from 1), those texts, and how many lines differ in all.
  std::size_t line = 0;
  std::size_t column = 0;
  std::size_t differingLines = 0;
  std::string_view printed;     // within the checked bytes
  std::string_view recomputed;  // within `recomputedReport`
  ReaderFault fault;            // of an unreadable file
  char recomputedReport[REPORT_BYTE_COUNT];
};

// CheckReport: the verdict on the file `bytes` (any bytes at all). `check` refers to `bytes`
// afterwards. A printed value that is no draw of the program counts as the nearest draw, so
// that its line is the one found altered; a report whose sections come from two runs is
// genuine, since each section depends on its own draws only.
void CheckReport(std::string_view bytes, ReportCheck& check);
