/*
 * Produces a run's draws as one flat array, either read back from a printed report or generated
 * from a seed. Position alone says what a draw is, so the bounds table and the report reader walk
 * the three sections in the same order, and the two results can be compared as whole arrays.
 */
#include "lecturer/draws.hpp"

#include "random/random.hpp"

namespace {

constexpr std::uint16_t ANGLES = 360;
constexpr std::uint16_t FINE_STEPS = 11;    // 0 to 0.010 by 0.001, rows 1 to 8
constexpr std::uint16_t COARSE_STEPS = 11;  // 0 to 0.10 by 0.01, rows 9 to 16
constexpr std::uint16_t WIDE_STEPS = 95;    // 0 to 0.94 by 0.01, rows 17 to 25
constexpr std::size_t ORBIT_DRAWS = std::size_t{3} * ORBIT_COUNT;

// The loops have to fill all 86 entries: 25 rows take 50, and the two blocks of angles share the
// other 36. An entry left out would keep a bound of 0.
constexpr Draws Bounds() {
  Draws bounds{};
  std::size_t k = 0;
  for (std::size_t j = 0; j < ORBIT_DRAWS; ++j) bounds[k++] = ANGLES;
  for (int row = 1; row <= KEPLER_ROW_COUNT; ++row) {
    bounds[k++] = row <= 8 ? FINE_STEPS : row <= 16 ? COARSE_STEPS : WIDE_STEPS;
    bounds[k++] = ANGLES;
  }
  for (std::size_t j = 0; j < ORBIT_DRAWS; ++j) bounds[k++] = ANGLES;
  return bounds;
}

std::int64_t PowerOfTen(int exponent) {
  std::int64_t power = 1;
  while (exponent-- > 0) power *= 10;
  return power;
}

// The draw nearest to `number` in units of `step` (in the printed number's last places),
// 0 to bound - 1.
std::uint16_t Nearest(const PrintedNumber& number, std::int64_t step, std::uint16_t bound) {
  if (number.units <= 0) return 0;
  // Rounds to the nearest step, halves up: 47 units at step 10 give 4 and remainder 7, so 5. At
  // step 1 the remainder is 0 and the half is 1, so nothing is added.
  const std::int64_t steps = number.units / step + (number.units % step >= (step + 1) / 2 ? 1 : 0);
  // An angle of 359.6 degrees rounds to 360 and is held at 359, not wrapped to 0.
  return static_cast<std::uint16_t>(steps < bound ? steps : bound - 1);
}

std::uint16_t NearestDegree(const PrintedNumber& angle) {
  return Nearest(angle, PowerOfTen(angle.decimals), ANGLES);
}

}  // namespace

const Draws DRAW_BOUNDS = Bounds();

Draws DrawsOfReport(const ReportReading& reading) {
  Draws draws{};
  std::size_t k = 0;
  for (const RoundTripOrbit& orbit : reading.roundTrip)
    for (const PrintedNumber* angle :
         {&orbit.elements.node, &orbit.elements.perigee, &orbit.elements.anomaly})
      draws[k++] = NearestDegree(*angle);
  for (int row = 1; row <= KEPLER_ROW_COUNT; ++row) {
    const KeplerRow& printed = reading.kepler[static_cast<std::size_t>(row - 1)];
    // The eccentricity has 3 decimals: a step of 0.001 is one unit, of 0.01 ten.
    draws[k] = Nearest(printed.e, row <= 8 ? 1 : 10, DRAW_BOUNDS[k]);
    ++k;
    draws[k++] = NearestDegree(printed.E);
  }
  for (const PropagationVariant& variant : reading.propagation)
    for (const PrintedNumber* angle :
         {&variant.elements.node, &variant.elements.perigee, &variant.elements.anomaly})
      draws[k++] = NearestDegree(*angle);
  return draws;
}

Draws DrawsOfSeed(std::uint64_t seed) {
  Draws draws{};
  SeededDraws(seed, DRAW_BOUNDS.data(), DRAW_COUNT, draws.data());
  return draws;
}
