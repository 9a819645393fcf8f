/*
 * Fills one shared, mutable table with six orbits, the semi-major axes as multiples of
 * EARTH_RADIUS. InitSampleOrbits must run before the table is read.
 */
#include "orbit/constants.hpp"

SampleOrbitTable SampleOrbits;

namespace {

// The extended reals nearest to the decimal values, from their bit patterns.
constexpr Real ONE_POINT_ONE = RealFromBits(0x3FFF, 0x8CCCCCCCCCCCCCCD);    // 1.1
// The pattern rounds up to end in CD, since the next hex digit would be C.
constexpr Real ONE_POINT_SIX = RealFromBits(0x3FFF, 0xCCCCCCCCCCCCCCCD);    // 1.6
constexpr Real ONE_POINT_EIGHT = RealFromBits(0x3FFF, 0xE666666666666666);  // 1.8

}  // namespace

void InitSampleOrbits() {
  SampleOrbits.a[1] = ONE_POINT_ONE * EARTH_RADIUS;
  // 1.5, 2 and 4 are exact in binary, so they need no pattern.
  SampleOrbits.a[2] = EARTH_RADIUS * Real{1.5};
  SampleOrbits.a[3] = ONE_POINT_SIX * EARTH_RADIUS;
  SampleOrbits.a[4] = ONE_POINT_EIGHT * EARTH_RADIUS;
  SampleOrbits.a[5] = EARTH_RADIUS * 2;
  SampleOrbits.a[6] = EARTH_RADIUS * 4;

  // Exponent 0x3FF5 is 10 below the bias 0x3FFF: 1.024 * 2^-10 = 0.001. No e is 0, as an exactly
  // circular state gives NaN angles in StateToElements.
  SampleOrbits.e[1] = RealFromBits(0x3FF5, 0x83126E978D4FDF3B);  // 0.001
  SampleOrbits.e[2] = RealFromBits(0x3FF7, 0xA3D70A3D70A3D70A);  // 0.005
  SampleOrbits.e[3] = RealFromBits(0x3FF9, 0xA3D70A3D70A3D70A);  // 0.02
  SampleOrbits.e[4] = RealFromBits(0x3FFB, 0xCCCCCCCCCCCCCCCD);  // 0.1
  SampleOrbits.e[5] = RealFromBits(0x3FFC, 0xCCCCCCCCCCCCCCCD);  // 0.2
  // Perigee radius 25512.56 * 0.3 = 7653.768 km, still above EARTH_RADIUS.
  SampleOrbits.e[6] = RealFromBits(0x3FFE, 0xB333333333333333);  // 0.7

  SampleOrbits.i[1] = RealFromBits(0x4004, 0xCCCCCCCCCCCCCCCD);  // 51.2
  SampleOrbits.i[2] = RealFromBits(0x4005, 0xC433333333333333);  // 98.1
  SampleOrbits.i[3] = RealFromBits(0x4004, 0xBECCCCCCCCCCCCCD);  // 47.7
  SampleOrbits.i[4] = RealFromBits(0x4005, 0x92CCCCCCCCCCCCCD);  // 73.4
  SampleOrbits.i[5] = 109;
  SampleOrbits.i[6] = RealFromBits(0x4005, 0x809999999999999A);  // 64.3
}
