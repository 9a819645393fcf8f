#include "sections/element_line.hpp"

#include "driver/report.hpp"

void WriteElementLine(std::string_view label, Real value, int width, int decimals,
                      std::string_view unit) {
  WriteStr(label, 0);
  WriteReal(value, width, decimals);
  WriteStr(unit, 0);
  WriteLine();
}
