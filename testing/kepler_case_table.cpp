// A test program: every case that the second section can draw, each as the row that the report
// would print for it, into the file named by its one argument: for each band of rows, each
// multiple of its step and each whole degree from 0 to 359 (42,120 rows), numbered with the
// band's first row. The page's tests hold the module's Kepler answers against this table of the
// native program.
#include <cstdio>

#include "orbit/constants.hpp"
#include "report/report.hpp"
#include "sections/kepler_comparison.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kepler_case_table FILE\n", stderr);
    return 2;
  }
  OpenReport(argv[1]);
  if (ReportCreationError() != 0) {
    std::fprintf(stderr, "kepler_case_table: cannot create %s\n", argv[1]);
    return 1;
  }
  for (const EccentricityBand& band : ECCENTRICITY_BANDS) {
    for (int k = 0; k <= band.lastMultiple; ++k) {
      for (int degrees = 0; degrees < 360; ++degrees) {
        // As the section draws them: the integers converted exactly, times the step and the
        // degree.
        KeplerCase row;
        SolveKeplerCase(static_cast<Real>(k) * band.step, static_cast<Real>(degrees) * DEG_TO_RAD,
                        row);
        WriteKeplerRow(band.firstRow, row);
      }
    }
  }
  CloseReport();
  return 0;
}
