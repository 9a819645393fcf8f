// The lines of an orbit's elements in the report: label, value, unit. The first section writes
// them at the start of the line, the third after one blank.
#pragma once

#include <string_view>

#include "real/real.hpp"

// WriteElementLine: writes `indent` and `label`, then `value` right-aligned in `width` columns
// with `decimals` decimals, then `unit`, and ends the line.
void WriteElementLine(std::string_view indent, std::string_view label, Real value, int width,
                      int decimals, std::string_view unit);

// The label and unit of each element line: a, e, i of the shape triple; Omega, omega, M of the
// angle triple. Each value stands in ELEMENT_WIDTH columns with ELEMENT_DECIMALS decimals.
struct ElementLineFormat {
  std::string_view label;
  std::string_view unit;
};

inline constexpr int ELEMENT_WIDTH = 18;
inline constexpr int ELEMENT_DECIMALS = 6;
inline constexpr ElementLineFormat SHAPE_LINES[] = {{"a=", "  km"}, {"e=", ""}, {"i=", "  degree"}};
inline constexpr ElementLineFormat ANGLE_LINES[] = {{"O=", "  degree ascending node"},
                                                    {"o=", "  degree argument of perigei"},
                                                    {"M=", "  degree mean anomaly"}};

// WriteElementLine: the element line of `format` for `value`, after `indent`.
inline void WriteElementLine(std::string_view indent, const ElementLineFormat& format, Real value) {
  WriteElementLine(indent, format.label, value, ELEMENT_WIDTH, ELEMENT_DECIMALS, format.unit);
}

// WriteShapeElementLines: after `indent`, the lines of a (km), e and i (degrees).
void WriteShapeElementLines(std::string_view indent, Real a, Real e, Real i);

// WriteAngleElementLines: after `indent`, the lines of Omega, omega and M (degrees).
void WriteAngleElementLines(std::string_view indent, Real Omega, Real omega, Real M);
