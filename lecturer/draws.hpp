// The run's 86 draws, in the order the seminar makes them: in section 1 the node, perigee and
// mean anomaly of each sample orbit in whole degrees, in section 2 each row's eccentricity (a
// count of its band's steps) and root (whole degrees), in section 3 the angles of each variant.
// Every draw stands in the report, so a report can be run again from itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "reader/report_reader.hpp"

inline constexpr std::size_t DRAW_COUNT = 86;
using Draws = std::array<std::uint16_t, DRAW_COUNT>;

// DRAW_BOUNDS: the n of each RandomInt(n) of a run, in turn: 360 for an angle, 11 for the
// eccentricity of rows 1 to 16, 95 for that of rows 17 to 25.
extern const Draws DRAW_BOUNDS;

// DrawsOfReport: the draws that `reading` (of ReadDraws) prints. A printed value that is no
// draw (119.000001 degrees, an eccentricity between its band's steps, a negative angle) gives
// the nearest draw the program makes, so that the run from these draws writes another line
// there.
Draws DrawsOfReport(const ReportReading& reading);

// DrawsOfSeed: the draws of the run seeded with `seed` (seeded_seminar SEED, the page's
// ?seed=SEED), without the run.
Draws DrawsOfSeed(std::uint64_t seed);
