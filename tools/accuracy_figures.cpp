// The figures of accuracy that the README quotes for the report's difference columns,
// recomputed from the sections' own routines:
//
//   accuracy_figures [STEP]
//
// Section 2: every case the comparison can draw (117 eccentricities by 360 whole degrees, 42,120
// cases): the range of the simple iteration's counts and its largest error of the cases that
// converge; the range of the errors of the cases that reach the cap, and for each eccentricity
// the degrees of E that reach it; the range of Newton's counts and its largest error. These are
// the largest over every case. Sections 1 and 3: a sample, every sample orbit with every whole
// degree of mean anomaly and node and perigee on a grid of STEP degrees (default 30 for section
// 1, twice that for section 3): the largest position and velocity differences of one round
// trip, and per interval the median and the largest of max(|dx|, |dy|, |dz|), the largest of the
// sample only (a lower bound of what a report can show).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "orbit/constants.hpp"
#include "sections/kepler_comparison.hpp"
#include "sections/propagation.hpp"
#include "sections/round_trip.hpp"
#include "testing/real_conversions.hpp"

namespace {

double Largest(const Vec3& a, const Vec3& b, double scale) {
  double largest = 0;
  for (int j = 1; j <= 3; ++j)
    largest = std::max(largest, ToDouble(Abs((b[j] - a[j]) * Real{scale})));
  return largest;
}

void KeplerFigures() {
  const struct {
    int values;
    Real step;
  } bands[] = {{11, RealFromBits(0x3FF5, 0x83126E978D4FDF3B)},   // 0.001
               {11, RealFromBits(0x3FF8, 0xA3D70A3D70A3D70A)},   // 0.01
               {95, RealFromBits(0x3FF8, 0xA3D70A3D70A3D70A)}};  // 0.01
  long cases = 0;
  long capped = 0;
  double simple = 0;
  double cappedLow = INFINITY;
  double cappedHigh = 0;
  double newton = 0;
  int simpleCounts[2] = {255, 0};  // the fewest and the most iterations of those that converge
  int newtonCounts[2] = {255, 0};
  std::vector<std::pair<double, std::vector<int>>> cappedDegrees;  // by eccentricity
  for (const auto& band : bands)
    for (int n = 0; n < band.values; ++n) {
      const Real e = static_cast<Real>(n) * band.step;
      std::vector<int> degreesCapped;
      for (int degrees = 0; degrees < 360; ++degrees) {
        KeplerCase row;
        SolveKeplerCase(e, static_cast<Real>(degrees) * DEG_TO_RAD, row);
        const auto dEs = ToDouble(Abs(row.dEs));
        if (row.simpleCount == 242) {
          ++capped;
          cappedLow = std::min(cappedLow, dEs);
          cappedHigh = std::max(cappedHigh, dEs);
          degreesCapped.push_back(degrees);
        } else {
          simple = std::max(simple, dEs);
          simpleCounts[0] = std::min<int>(simpleCounts[0], row.simpleCount);
          simpleCounts[1] = std::max<int>(simpleCounts[1], row.simpleCount);
        }
        newton = std::max(newton, ToDouble(Abs(row.dEn)));
        newtonCounts[0] = std::min<int>(newtonCounts[0], row.newtonCount);
        newtonCounts[1] = std::max<int>(newtonCounts[1], row.newtonCount);
        ++cases;
      }
      if (!degreesCapped.empty()) cappedDegrees.emplace_back(ToDouble(e), degreesCapped);
    }
  std::printf("section 2, every drawable case (%ld):\n", cases);
  std::printf("  simple iteration, converged: %d to %d iterations, |dE| up to %.2g deg\n",
              simpleCounts[0], simpleCounts[1], simple);
  std::printf("  simple iteration, capped at 242 (%ld cases): |dE| from %.2g to %.2g deg\n", capped,
              cappedLow, cappedHigh);
  for (const auto& [e, degrees] : cappedDegrees) {
    std::printf("    e %.2f, E (deg):", e);
    for (std::size_t i = 0; i < degrees.size();) {
      std::size_t j = i;
      while (j + 1 < degrees.size() && degrees[j + 1] == degrees[j] + 1) ++j;
      std::printf(i == 0 ? " %d" : ", %d", degrees[i]);
      if (j > i) std::printf(" to %d", degrees[j]);
      i = j + 1;
    }
    std::printf("\n");
  }
  std::printf("  Newton: %d to %d iterations, |dE| up to %.2g deg\n", newtonCounts[0],
              newtonCounts[1], newton);
}

template <typename Visit>
long SweepSampleOrbits(int step, Visit visit) {
  InitSampleOrbits();
  long cases = 0;
  for (int k = 1; k <= SAMPLE_ORBIT_COUNT; ++k) {
    const Vec3 shape{{SampleOrbits.a[k], SampleOrbits.e[k], SampleOrbits.i[k]}};
    for (int node = 0; node < 360; node += step)
      for (int perigee = 0; perigee < 360; perigee += step)
        for (int anomaly = 0; anomaly < 360; ++anomaly, ++cases)
          visit(shape, Vec3{{static_cast<Real>(node), static_cast<Real>(perigee),
                             static_cast<Real>(anomaly)}});
  }
  return cases;
}

void RoundTripFigures(int step) {
  double position = 0;
  double velocity = 0;
  const long cases = SweepSampleOrbits(step, [&](const Vec3& shape, const Vec3& angles) {
    Vec3 P1;
    Vec3 V1;
    Vec3 P2;
    Vec3 V2;
    RoundTripStates(shape, angles, P1, V1, P2, V2);
    position = std::max(position, Largest(P1, P2, 1));
    velocity = std::max(velocity, Largest(V1, V2, 1000));
  });
  std::printf("section 1, a sample (%ld cases, node and perigee every %d degrees):\n", cases, step);
  std::printf("  |dif| up to %.2g km in position, %.2g m/s in velocity\n", position, velocity);
}

void PropagationFigures(int step) {
  std::vector<double> deltas[7];
  const Vec3 zero{};
  const long cases = SweepSampleOrbits(step, [&](const Vec3& shape, const Vec3& angles) {
    FillPositionDeltas(shape, angles);
    for (int j = 1; j <= 7; ++j) deltas[j - 1].push_back(Largest(zero, PositionDeltas[j], 1));
  });
  std::printf("section 3, a sample (%ld variants, node and perigee every %d degrees):\n", cases,
              step);
  for (int j = 1; j <= 7; ++j) {
    std::vector<double>& d = deltas[j - 1];
    std::sort(d.begin(), d.end());
    std::printf("  %5.0f days: max(|dx|, |dy|, |dz|) median %.2g km, largest %.2g km\n",
                ToDouble(DayOffsets[j]), d[d.size() / 2], d.back());
  }
}

}  // namespace

int main(int argc, char** argv) {
  int step = 30;
  const char* end = argc > 1 ? argv[1] + std::strlen(argv[1]) : nullptr;
  if (argc > 2 || (argc == 2 && std::from_chars(argv[1], end, step).ptr != end) || step <= 0 ||
      step > 360) {
    std::fputs("usage: accuracy_figures [STEP]  (degrees, 1 to 360)\n", stderr);
    return 2;
  }
  KeplerFigures();
  RoundTripFigures(step);
  PropagationFigures(2 * step);
}
