// The lines of an orbit's elements in the report: label, value, unit. The first section writes
// them at the start of the line, the third after one blank.
#pragma once

#include <string_view>

#include "real/real.hpp"

// WriteElementLine: writes `indent` and `label`, then `value` right-aligned in `width` columns
// with `decimals` decimals, then `unit`, and ends the line.
void WriteElementLine(std::string_view indent, std::string_view label, Real value, int width,
                      int decimals, std::string_view unit);

// WriteShapeElementLines: after `indent`, the lines of a (km), e and i (degrees), each value
// in 18 columns with 6 decimals.
void WriteShapeElementLines(std::string_view indent, Real a, Real e, Real i);

// WriteAngleElementLines: after `indent`, the lines of Omega, omega and M (degrees), likewise.
void WriteAngleElementLines(std::string_view indent, Real Omega, Real omega, Real M);
