// The report's third section: each sample orbit carried forward in time and back again.
#pragma once

#include "orbit/vec3.hpp"
#include "real/one_based.hpp"
#include "real/real.hpp"

// Final minus starting position (km) after the trip forward and back, one row per entry of
// DayOffsets.
extern OneBased<Vec3, 7> PositionDeltas;

// PropagationSection: for each of the six sample orbits draws Omega, omega and M (whole
// degrees, three draws per variant), writes the variant's elements and mean motion and the
// table of PositionDeltas; 16 lines per variant.
void PropagationSection();

// FillPositionDeltas: given the elements of a variant, fills every row of PositionDeltas: for
// day offset j, the elements are carried forward by that many days, converted to a state and
// back, carried back by the same interval, and the position reached is compared with the
// starting one.
void FillPositionDeltas(Vec3 shape, Vec3 angles);

// WriteDeltaTable: the header line and one row per entry of DayOffsets: the day and the three
// components of PositionDeltas.
void WriteDeltaTable();
