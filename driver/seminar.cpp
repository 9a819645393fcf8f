#include "driver/seminar.hpp"

#include <cstdio>
#include <cstring>

#include "canonical/canonical_section.hpp"
#include "driver/platform.hpp"
#include "driver/random.hpp"
#include "driver/report.hpp"
#include "driver/run_guard.hpp"
#include "sections/kepler_comparison.hpp"
#include "sections/propagation.hpp"
#include "sections/round_trip.hpp"

namespace {

void Heading(const char* text) {
  WriteStr(text, 0);
  WriteLine();
}

void EmptyLine() { WriteLine(); }

}  // namespace

int RunSeminar() {
  InstallRunGuards();
  // Before any file is opened, so that the report cannot take a closed stream's place.
  MakeStandardStreamsValid();
  SeedRandom();
  OpenReport(REPORT_NAME);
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
  CloseReport();

  // A run into the null device must not pass for a new report.
  if (const int error = ReportCreationError(); error != 0) {
    std::fprintf(stderr, "seminar: cannot create %s: %s\n", REPORT_NAME, std::strerror(error));
    return error;
  }
  return 0;
}
