// Test support: a report read back by the program's own reader (reader/report_reader.hpp),
// with the text that the reading refers to.
//
//   const auto back = ReadBack::Of(ReadFile(folder.File(REPORT_NAME)));
//   EXPECT_EQ(back->Fault(), "");
//   back->reading.roundTrip[0].position[0].units   // x of the first orbit, in units of 1e-9 km
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reader/report_reader.hpp"

struct ReadBack {
  std::string text;
  ReportReading reading;
  ReaderFault fault;
  bool whole = false;

  // Of: `text` read as a whole report (ReadReport), or with `section`, as that numeric
  // section alone (ReadSection). Held by a pointer: the reading refers to the text.
  static std::unique_ptr<ReadBack> Of(std::string text);
  static std::unique_ptr<ReadBack> OfSection(NumericSection section, std::string text);

  // Fault: the reader's message, empty for a whole report (or section).
  std::string Fault() const { return whole ? std::string() : std::string(fault.Message()); }
  // Lines: the report's lines, without their line ends.
  std::vector<std::string> Lines() const;
};

// FirstDifferingLine: for two reports that differ, the number of the first line in which they
// differ and that line of each, named `aName` and `bName` (padded to one width); empty where
// no line differs.
std::string FirstDifferingLine(std::string_view a, std::string_view b, const std::string& aName,
                               const std::string& bName);
