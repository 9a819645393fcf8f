/*
 * Builds the printable class sheet as one HTML string, with each QR code drawn as inline SVG.
 * ClassSheet puts the style in the head and adds a slip per student, calling QrSvg for the image
 * and Html for text that comes from outside. Nothing is written to a file here; the caller does
 * that.
 */
#include "lecturer/sheet.hpp"

#include <qrencode.h>

#include <memory>

namespace {

// The text as HTML writes it in an element or an attribute.
std::string Html(std::string_view text) {
  // One pass over the input, so the ampersands it inserts are not escaped again: < becomes &lt;
  // and not &amp;lt;. UTF-8 bytes pass through unchanged.
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

constexpr int QUIET_ZONE = 4;

// The sheet's style, lecturer/sheet.css: the page's class sheet has the same.
constexpr std::string_view STYLE =
#include "lecturer/sheet_style.inc"
    ;

}  // namespace

std::string QrSvg(std::string_view text) {
  // libqrencode wants a string that ends in a null character, which a string_view does not
  // promise.
  const std::string copy(text);
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(copy.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
  if (!code) return {};
  const int width = code->width;
  // The drawing's unit is one module: a code 25 modules wide gives a box of 33.
  const int size = width + 2 * QUIET_ZONE;
  // Only the lowest bit of a data byte tells dark from light. Each dark module becomes a unit
  // square moved by the quiet zone, so the one at 0, 0 gives "M4 4h1v1h-1z".
  std::string path;
  for (int y = 0; y < width; ++y)
    for (int x = 0; x < width; ++x)
      if ((code->data[y * width + x] & 1) != 0)
        path += "M" + std::to_string(x + QUIET_ZONE) + " " + std::to_string(y + QUIET_ZONE) +
                "h1v1h-1z";
  const std::string box = std::to_string(size);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + box + " " + box +
         "\" shape-rendering=\"crispEdges\" role=\"img\" aria-label=\"QR code of the link\">"
         "<rect width=\"" +
         box + "\" height=\"" + box +
         "\" fill=\"#fff\"/>"
         "<path d=\"" +
         path + "\" fill=\"#000\"/></svg>";
}

// seeds and links must be at least as long as students, as they are indexed without a check.
std::string ClassSheet(std::string_view course, const std::vector<Student>& students,
                       const std::vector<std::uint64_t>& seeds,
                       const std::vector<std::string>& links) {
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  html +=
      "<title>" + Html(course) + ": the seminar's links</title>\n<style>\n" + std::string(STYLE) +
      "</style>\n</head>\n<body>\n<header>\n<h1>" + Html(course) +
      ": Seminar 1, the elliptic orbit</h1>\n<p>One slip per student: cut along the dashed "
      "lines. The link opens the student's own report.</p>\n</header>\n<main class=\"slips\">\n";
  for (std::size_t k = 0; k < students.size(); ++k) {
    // The SVG goes in as markup, unescaped. If QrSvg returns an empty string, the slip still
    // carries the link as text.
    html += "<section class=\"slip\">" + QrSvg(links[k]) + "<div><p class=\"name\">" +
            Html(students[k].name) + "</p><p class=\"link\">" + Html(links[k]) +
            "</p><p class=\"seed\">" + Html(students[k].id) + ", seed " + std::to_string(seeds[k]) +
            "</p></div></section>\n";
  }
  html += "</main>\n</body>\n</html>\n";
  return html;
}
