#include "driver/seminar.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

#include "canonical/canonical_section.hpp"
#include "platform/platform.hpp"
#include "random/random.hpp"
#include "report/report.hpp"
#include "report/run_guard.hpp"
#include "sections/kepler_comparison.hpp"
#include "sections/propagation.hpp"
#include "sections/round_trip.hpp"

namespace {

void Heading(const char* text) {
  WriteStr(text, 0);
  WriteLine();
}

void EmptyLine() { WriteLine(); }

// "seminar: cannot create lect0101.txt: " and the system's words for `error`, on standard
// error. (Put together by hand: snprintf would bring the C library's whole printf into the
// page's module.)
void SayReportNotCreated(int error) {
  char line[300];
  std::size_t length = 0;
  const auto append = [&](std::string_view text) {
    const std::size_t part = std::min(text.size(), sizeof line - length);
    std::memcpy(line + length, text.data(), part);
    length += part;
  };
  char reason[200];
  append("seminar: cannot create ");
  append(REPORT_NAME);
  append(": ");
  append({reason, SystemErrorText(error, reason, sizeof reason)});
  append(CONSOLE_LINE_END);
  WriteToConsole(ConsoleStream::STANDARD_ERROR, line, length);
}

// The guards of the run, and stand-ins for closed standard streams before any file is opened,
// so that the report cannot take a closed stream's place.
[[gnu::noinline]] void StartRun() {
  InstallRunGuards();
  if (const int error = MakeStandardStreamsValid(); error != 0) RuntimeError(error, CALL_SITE);
}

// The report's text, from its first heading to its last line.
void WriteSections() {
  Heading("  Seminar 1. Elliptic orbit");
  EmptyLine();
  Heading("  from Kepler elements to DesCart coordinates");
  Heading("  and at the same moment");
  Heading("  from DesCart coordinates to Kepler elements");
  RoundTripSection();
  EmptyLine();
  Heading("to compare two methods to solve  Kepler equation");
  KeplerComparisonSection();
  EmptyLine();
  Heading("forward and backward with time");
  PropagationSection();
  EmptyLine();
  Heading("  a first simple try");
  Heading("    to make deal with canonical elements");
  CanonicalSection();
  // A fault in the last x87 computation must not slip through at exit.
  DeliverPendingFaults();
}

// The run after the generator is seeded: the report, then the exit code.
int WriteSeminar() {
  OpenReport(REPORT_NAME);
  WriteSections();
  CloseReport();

  // A run into the null device must not pass for a new report.
  if (const int error = ReportCreationError(); error != 0) {
    SayReportNotCreated(error);
    return error;
  }
  return 0;
}

}  // namespace

int RunSeminar() {
  StartRun();
  SeedRandom();
  return WriteSeminar();
}

int RunSeminarWithSeed(std::uint64_t seed) {
  StartRun();
  SeedRandomWith(seed);
  return WriteSeminar();
}

std::size_t RunSeminarWithDraws(const std::uint16_t* draws, std::size_t count, char* report,
                                std::size_t capacity) {
  StartRun();
  ReplayDraws(draws, count);
  OpenReportInMemory(report, capacity);
  WriteSections();
  CloseReport();
  return ReportLengthInMemory();
}

std::optional<std::uint64_t> SeedFromText(const char* text) {
  const char* end = text + std::strlen(text);
  std::uint64_t seed = 0;
  const auto parsed = std::from_chars(text, end, seed);
  if (parsed.ec != std::errc{} || parsed.ptr != end || end == text) return std::nullopt;
  return seed;
}
