// The last 50 lines of every report, typed from the worked examples of the algebra: the
// tables of the anomalies (the first 18) and the six derivatives of the simple term.
#pragma once

#include <array>
#include <string>
#include <string_view>

// Splits the table below at index 18: before it stand the six anomaly headings with their twelve
// terms (3 + 3 + 2 + 2 + 5 + 3 lines), from it on the 32 lines of the simple term. Adding or
// removing an anomaly line means changing this number too.
inline constexpr std::size_t ANOMALY_TABLE_LINES = 18;

// The count in a heading must agree with the lines after it: "to G" announces 7 terms and 7
// follow, "to h" announces 0 and ends the table. Blanks matter as well: coefficients are
// right-aligned in 12 columns, a minus sign taking the place of one blank. The array size is fixed
// at 50, so one string too many does not compile, while one too few would leave an empty view at
// the end.
inline constexpr std::array<std::string_view, 50> REPORT_TAIL_LINES{
    " for dv/dL , 2 terms",
    "      2.0000 * L^{-1} * e^{-1} * sin[+(1)*v]",
    "      0.5000 * L^{-1} * sin[+(2)*v]",
    " for dv/dG , 2 terms",
    "     -2.0000 * G^{-1} * e^{-1} * sin[+(1)*v]",
    "     -0.5000 * G^{-1} * sin[+(2)*v]",
    " for dE/dL , 1 term",
    "      1.0000 * L^{-2} * G^{1} * e^{-1} * sin[+(1)*v]",
    " for dE/dG , 1 term",
    "     -1.0000 * L^{-1} * e^{-1} * sin[+(1)*v]",
    " for dv/dl , 4 terms",
    "      1.0000 * L^{3} * G^{-3} * cos[]",
    "      0.5000 * L^{3} * G^{-3} * e^{2} * cos[]",
    "      2.0000 * L^{3} * G^{-3} * e^{1} * cos[+(1)*v]",
    "      0.5000 * L^{3} * G^{-3} * e^{2} * cos[+(2)*v]",
    " for dE/dl , 2 terms",
    "      1.0000 * L^{2} * G^{-2} * cos[]",
    "      1.0000 * L^{2} * G^{-2} * e^{1} * cos[+(1)*v]",
    " one simple term is  (1/G^3)*e*sin^2i*sin(2u~+v)",
    " to L  there are  5 terms",
    "      1.0000 * L^{-3} * G^{-1} * e^{-1} * s^{2} * sin[+(2)*u+(1)*v]",
    "     -3.0000 * L^{-1} * G^{-3} * s^{2} * sin[+(2)*u]",
    "      3.0000 * L^{-1} * G^{-3} * s^{2} * sin[+(2)*u+(2)*v]",
    "     -0.7500 * L^{-1} * G^{-3} * e^{1} * s^{2} * sin[+(2)*u+(-1)*v]",
    "      0.7500 * L^{-1} * G^{-3} * e^{1} * s^{2} * sin[+(2)*u+(3)*v]",
    " one simple term is  (1/G^3)*e*sin^2i*sin(2u~+v)",
    " to G  there are  7 terms",
    "     -3.0000 * G^{-4} * e^{1} * s^{2} * sin[+(2)*u+(1)*v]",
    "     -1.0000 * L^{-2} * G^{-2} * e^{-1} * s^{2} * sin[+(2)*u+(1)*v]",
    "      2.0000 * G^{-6} * H^{2} * e^{1} * sin[+(2)*u+(1)*v]",
    "      3.0000 * G^{-4} * s^{2} * sin[+(2)*u]",
    "     -3.0000 * G^{-4} * s^{2} * sin[+(2)*u+(2)*v]",
    "      0.7500 * G^{-4} * e^{1} * s^{2} * sin[+(2)*u+(-1)*v]",
    "     -0.7500 * G^{-4} * e^{1} * s^{2} * sin[+(2)*u+(3)*v]",
    " one simple term is  (1/G^3)*e*sin^2i*sin(2u~+v)",
    " to H  there are  1 terms",
    "     -2.0000 * G^{-5} * H^{1} * e^{1} * sin[+(2)*u+(1)*v]",
    " one simple term is  (1/G^3)*e*sin^2i*sin(2u~+v)",
    " to l  there are  6 terms",
    "      3.0000 * L^{3} * G^{-6} * e^{1} * s^{2} * cos[+(2)*u+(1)*v]",
    "      1.5000 * L^{3} * G^{-6} * e^{3} * s^{2} * cos[+(2)*u+(1)*v]",
    "      3.0000 * L^{3} * G^{-6} * e^{2} * s^{2} * cos[+(2)*u]",
    "      3.0000 * L^{3} * G^{-6} * e^{2} * s^{2} * cos[+(2)*u+(2)*v]",
    "      0.7500 * L^{3} * G^{-6} * e^{3} * s^{2} * cos[+(2)*u+(-1)*v]",
    "      0.7500 * L^{3} * G^{-6} * e^{3} * s^{2} * cos[+(2)*u+(3)*v]",
    " one simple term is  (1/G^3)*e*sin^2i*sin(2u~+v)",
    " to g  there are  1 terms",
    "      2.0000 * G^{-3} * e^{1} * s^{2} * cos[+(2)*u+(1)*v]",
    " one simple term is  (1/G^3)*e*sin^2i*sin(2u~+v)",
    " to h  there are  0 terms",
};

// Lines first to last - 1 of REPORT_TAIL_LINES (counting from 0), each ended by CR LF.
inline std::string ReportTailText(std::size_t first, std::size_t last) {
  // `last` must not exceed 50, since operator[] promises no bounds check; a `first` equal to or
  // beyond `last` gives an empty text.
  std::string text;
  for (std::size_t i = first; i < last; ++i) {
    text += REPORT_TAIL_LINES[i];
    // The final line gets its end too, so adjacent ranges join without a seam: the text for 0 to
    // 18 followed by that for 18 to 50 equals the text for 0 to 50.
    text += "\r\n";
  }
  return text;
}
