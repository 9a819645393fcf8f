// The whole program's report: the numeric sections in their places and sizes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct ProgramRun {
  int exitCode = -1;
  std::string console;
  std::string report;
};

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Runs the program through the shell in a directory of its own, because the report lands in the
// current directory and two runs must not share it. Standard input is /dev/null, so a read meets
// end of file instead of waiting. Both files are read before the directory is removed; one that
// cannot be opened comes back as an empty string.
ProgramRun RunProgram() {
  char pattern[] = "/tmp/seminar_layout_XXXXXX";
  const std::string directory = mkdtemp(pattern);
  const std::string command =
      "cd '" + directory + "' && '" SEMINAR_PROGRAM "' > console.txt 2>&1 < /dev/null";
  ProgramRun run;
  const int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.console = ReadAll(directory + "/console.txt");
  run.report = ReadAll(directory + "/lect0101.txt");
  std::system(("rm -rf '" + directory + "'").c_str());
  return run;
}

// Text after the last CR LF is not returned, so callers that care must check the ending
// themselves.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    const auto end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(Report, HoldsTheNumericSectionsInTheirPlaces) {
  const ProgramRun run = RunProgram();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.console, "");
  ASSERT_TRUE(run.report.ends_with("\r\n"));
  const auto lines = Lines(run.report);

  // 5 opening lines, 78 of section 1, 2 between, 27 of section 2, 2 between, 96 of
  // section 3, then the canonical section's empty line and two headings.
  constexpr std::size_t SECTION_1 = 5;
  constexpr std::size_t SECTION_2 = SECTION_1 + 78 + 2;
  constexpr std::size_t SECTION_3 = SECTION_2 + 27 + 2;
  constexpr std::size_t CANONICAL = SECTION_3 + 96;
  ASSERT_GE(lines.size(), CANONICAL + 3);

  EXPECT_EQ(lines[SECTION_1 - 1], "  from DesCart coordinates to Kepler elements");
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(lines[SECTION_1 + 13 * k].substr(0, 2), "a=") << k;
    EXPECT_EQ(lines[SECTION_1 + 13 * k + 12].substr(0, 8), "velosity") << k;
  }
  EXPECT_EQ(lines[SECTION_2 - 2], "");
  EXPECT_EQ(lines[SECTION_2 - 1], "to compare two methods to solve  Kepler equation");
  // Two heading lines precede the 25 rows, so row 1 is at offset 2 and row 25 at offset 26, the
  // last of the 27.
  EXPECT_EQ(lines[SECTION_2 + 2].substr(0, 3), "  1");
  EXPECT_EQ(lines[SECTION_2 + 26].substr(0, 3), " 25");
  EXPECT_EQ(lines[SECTION_3 - 2], "");
  EXPECT_EQ(lines[SECTION_3 - 1], "forward and backward with time");
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(lines[SECTION_3 + 16 * k], " variant" + std::string(3, ' ') + std::to_string(k + 1));
    EXPECT_EQ(lines[SECTION_3 + 16 * k + 15].substr(0, 6), " 500.0") << k;
  }
  EXPECT_EQ(lines[CANONICAL], "");
  EXPECT_EQ(lines[CANONICAL + 1], "  a first simple try");
  EXPECT_EQ(lines[CANONICAL + 2], "    to make deal with canonical elements");
}

TEST(Report, TwoRunsDrawDifferentAngles) {
  // The generator is seeded from the clock, so the angle lines differ (almost surely: 18
  // draws of 360 values repeat with probability 360^-18).
  const auto first = Lines(RunProgram().report);
  const auto second = Lines(RunProgram().report);
  // Equal sizes must hold before the loop, which indexes both reports by the length of the first.
  ASSERT_EQ(first.size(), second.size());
  std::size_t differing = 0;
  for (std::size_t n = 0; n < first.size(); ++n) differing += first[n] != second[n] ? 1 : 0;
  EXPECT_GT(differing, 0u);
  EXPECT_EQ(first[5], second[5]);  // "a=" of the first orbit
}

}  // namespace
