/*
 * Sends an orbit's element lines to the report: the two triple writers pair values with formats by
 * index, and the header's overload adds the shared width and decimals.
 */
#include "sections/element_line.hpp"

#include "report/report.hpp"

void WriteElementLine(std::string_view indent, std::string_view label, Real value, int width,
                      int decimals, std::string_view unit) {
  WriteStr(indent, 0);
  WriteStr(label, 0);
  // The width covers the number alone: after "a=" with no indent, 18 columns end at column 20.
  WriteReal(value, width, decimals);
  WriteStr(unit, 0);
  WriteLine();
}

// Each format a constant of its own, so that its texts are the instructions' own operands.
void WriteShapeElementLines(std::string_view indent, Real a, Real e, Real i) {
  constexpr ElementLineFormat A = SHAPE_LINES[0];
  constexpr ElementLineFormat E = SHAPE_LINES[1];
  constexpr ElementLineFormat I = SHAPE_LINES[2];
  WriteElementLine(indent, A, a);
  WriteElementLine(indent, E, e);
  WriteElementLine(indent, I, i);
}

void WriteAngleElementLines(std::string_view indent, Real Omega, Real omega, Real M) {
  // Indices follow the table's order, O, o, M; the compiler cannot catch a swap, since all three
  // values are Real.
  constexpr ElementLineFormat NODE = ANGLE_LINES[0];
  constexpr ElementLineFormat PERIGEE = ANGLE_LINES[1];
  constexpr ElementLineFormat ANOMALY = ANGLE_LINES[2];
  WriteElementLine(indent, NODE, Omega);
  WriteElementLine(indent, PERIGEE, omega);
  WriteElementLine(indent, ANOMALY, M);
}
