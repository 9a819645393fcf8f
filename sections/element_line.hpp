// One line of an orbital element in the report: label, value, unit.
#pragma once

#include <string_view>

#include "driver/extended.hpp"

// WriteElementLine: writes `label`, then `value` right-aligned in `width` columns with
// `decimals` decimals, then `unit`, and ends the line.
void WriteElementLine(std::string_view label, Real value, int width, int decimals,
                      std::string_view unit);
