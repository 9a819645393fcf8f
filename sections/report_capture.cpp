/*
 * Sends the report to a file in a temporary directory, then reads it back, deletes it and cuts it
 * into lines that a test can compare. The directory is made once per process and the file name is
 * fixed, so captures must follow one another and cannot nest. The code under test runs between
 * opening and reading, because the read closes the report first.
 */
#include "sections/report_capture.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "driver/report.hpp"

namespace {

std::string CaptureDirectory() {
  static std::string directory = [] {
    char pattern[] = "/tmp/seminar_sections_XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return directory;
}

}  // namespace

std::string OpenCaptureFile() {
  std::string path = CaptureDirectory() + "/report.txt";
  OpenReport(path);
  return path;
}

std::vector<std::string> ReadCaptureFile(const std::string& path, bool& complete) {
  CloseReport();
  std::ifstream file(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  unlink(path.c_str());

  std::vector<std::string> lines;
  complete = text.empty() || text.ends_with("\r\n");
  std::string::size_type start = 0;
  while (start < text.size()) {
    const auto end = text.find("\r\n", start);
    // An unterminated tail is dropped: "a\r\nb" gives just "a", with complete already false.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // A byte above 127 fails one of the two bounds whether char is signed or not.
  for (const auto& line : lines)
    for (char c : line)
      if (c < ' ' || c > '~') complete = false;
  return lines;
}

std::string Field(Real x, int width, int decimals) {
  char text[FIXED_TEXT_CAPACITY];
  return Field(std::string(text, FixedPointText(x, decimals, text)), width);
}

std::string Field(const std::string& text, int width) {
  const auto length = static_cast<int>(text.size());
  return width > length ? std::string(static_cast<std::size_t>(width - length), ' ') + text : text;
}
