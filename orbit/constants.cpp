#include "orbit/constants.hpp"

SampleOrbitTable SampleOrbits;

void InitSampleOrbits() {
  SampleOrbits.a[1] = 1.1L * EARTH_RADIUS;
  SampleOrbits.a[2] = EARTH_RADIUS * 1.5L;
  SampleOrbits.a[3] = 1.6L * EARTH_RADIUS;
  SampleOrbits.a[4] = 1.8L * EARTH_RADIUS;
  SampleOrbits.a[5] = EARTH_RADIUS * 2.0L;
  SampleOrbits.a[6] = EARTH_RADIUS * 4.0L;

  SampleOrbits.e[1] = 0.001L;
  SampleOrbits.e[2] = 0.005L;
  SampleOrbits.e[3] = 0.02L;
  SampleOrbits.e[4] = 0.1L;
  SampleOrbits.e[5] = 0.2L;
  SampleOrbits.e[6] = 0.7L;

  SampleOrbits.i[1] = 51.2L;
  SampleOrbits.i[2] = 98.1L;
  SampleOrbits.i[3] = 47.7L;
  SampleOrbits.i[4] = 73.4L;
  SampleOrbits.i[5] = 109.0L;
  SampleOrbits.i[6] = 64.3L;
}
