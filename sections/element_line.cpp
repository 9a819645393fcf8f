/*
 * Writes orbit elements as report lines; both group functions pass each element through
 * WriteElementLine with the same width and decimals, so under one indent the values line up.
 */
#include "sections/element_line.hpp"

#include "report/report.hpp"

void WriteElementLine(std::string_view indent, std::string_view label, Real value, int width,
                      int decimals, std::string_view unit) {
  WriteStr(indent, 0);
  WriteStr(label, 0);
  WriteReal(value, width, decimals);
  // Nothing is put between value and unit, so a unit string brings its own leading blanks.
  WriteStr(unit, 0);
  WriteLine();
}

void WriteShapeElementLines(std::string_view indent, Real a, Real e, Real i) {
  WriteElementLine(indent, "a=", a, 18, 6, "  km");
  WriteElementLine(indent, "e=", e, 18, 6, "");
  WriteElementLine(indent, "i=", i, 18, 6, "  degree");
}

void WriteAngleElementLines(std::string_view indent, Real Omega, Real omega, Real M) {
  WriteElementLine(indent, "O=", Omega, 18, 6, "  degree ascending node");
  WriteElementLine(indent, "o=", omega, 18, 6, "  degree argument of perigei");
  WriteElementLine(indent, "M=", M, 18, 6, "  degree mean anomaly");
}
