/*
 * Keeps a report's text, its reading and any fault in one heap object, and finds where two reports
 * first part.
 */
#include "testing/read_back.hpp"

#include <algorithm>

#include "testing/report_capture.hpp"

std::unique_ptr<ReadBack> ReadBack::Of(std::string text) {
  auto back = std::make_unique<ReadBack>();
  back->text = std::move(text);
  // Reads the member, since the parameter has been moved from; the reading refers to this text,
  // which must stay unchanged while the reading is used.
  back->whole = ReadReport(back->text, back->reading, back->fault);
  return back;
}

std::unique_ptr<ReadBack> ReadBack::OfSection(NumericSection section, std::string text) {
  auto back = std::make_unique<ReadBack>();
  back->text = std::move(text);
  back->whole = ReadSection(section, back->text, back->reading, back->fault);
  return back;
}

std::vector<std::string> ReadBack::Lines() const { return CrLfLines(text); }

std::string FirstDifferingLine(std::string_view a, std::string_view b, const std::string& aName,
                               const std::string& bName) {
  const std::vector<std::string> x = CrLfLines(a), y = CrLfLines(b);
  // For names "a" and "long" the width is 5, so both labels take 6 columns, colon included.
  const std::size_t width = std::max(aName.size(), bName.size()) + 1;
  for (std::size_t n = 0; n < x.size() && n < y.size(); ++n)
    if (x[n] != y[n])
      return "line " + std::to_string(n + 1) + "\n  " +
             (aName + ":").append(width - aName.size(), ' ') + x[n] + "\n  " +
             (bName + ":").append(width - bName.size(), ' ') + y[n];
  if (x.size() != y.size())
    return "line " + std::to_string(std::min(x.size(), y.size()) + 1) + ": one report ends there";
  return {};
}
