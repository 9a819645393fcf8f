// The class sheet: a printable page (HTML, A4) with one slip per student, the name, the link
// as text and as a QR code, ready to cut apart and hand out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lecturer/class_list.hpp"

// QrSvg: the QR code of `text` (libqrencode, error correction M, byte mode) as an SVG image of
// its modules, with the quiet zone of four modules around them; empty when it cannot be made.
std::string QrSvg(std::string_view text);

// ClassSheet: the sheet's HTML for `students`, whose seeds and links are `seeds` and `links`
// (of the same index), headed by the course's name.
std::string ClassSheet(std::string_view course, const std::vector<Student>& students,
                       const std::vector<std::uint64_t>& seeds,
                       const std::vector<std::string>& links);
