// The check of a report: the seeded reports of seeded_seminar are genuine, with LF line ends
// too; a table of alterations of one of them is found at exactly the altered line; files that
// are no report's length and layout are unreadable; and seminar-check, the program, on files of
// every kind, its lines and exit statuses.
#include "lecturer/check.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "driver/seminar.hpp"
#include "testing/program_run.hpp"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

// The seeds of the same-report table of every build (testing/seeded_report_digests.inc).
constexpr std::uint64_t SEEDS[] = {0,  1,  2,   3,    5,     7,          11,
                                   42, 99, 123, 1000, 65535, 4294967296, 18446744073709551615u};

std::string SeededReport(std::uint64_t seed) {
  ScratchFolder folder;
  ProgramStart start;
  start.arguments = {std::to_string(seed)};
  const ChildResult run = RunProgram(SEEDED_SEMINAR, folder.path, start);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  return ReadFile(folder.File(REPORT_NAME));
}

// The report of seed 42, read once.
const std::string& Sample() {
  static const std::string report = SeededReport(42);
  return report;
}

std::vector<std::string> Lines(const std::string& report) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(report.substr(at, end - at));
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// The check runs the seminar in this process, with the run's arithmetic traps armed: the
// test's own floating-point environment is put back after it.
ReportCheck& Checked(const std::string& bytes) {
  static ReportCheck check;
  std::fenv_t environment;
  std::fegetenv(&environment);
  CheckReport(bytes, check);
  std::fesetenv(&environment);
  return check;
}

TEST(ReportCheck, SeededReportsAreGenuineAndCarryTheirSeedsDraws) {
  for (const std::uint64_t seed : SEEDS) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string report = SeededReport(seed);
    ReportCheck& check = Checked(report);
    EXPECT_EQ(check.verdict, Verdict::GENUINE) << check.line << ": " << check.printed;
    EXPECT_FALSE(check.lfLineEnds);
    EXPECT_EQ(check.draws, DrawsOfSeed(seed));
    // An editor's LF line ends: checked on the text, and said.
    ReportCheck& lf = Checked(Joined(Lines(report), "\n"));
    EXPECT_EQ(lf.verdict, Verdict::GENUINE);
    EXPECT_TRUE(lf.lfLineEnds);
  }
}

// The numbers of a line: [first column, length] of each run of an optional minus, digits and an
// optional point and digits that stands after a blank or at the start.
std::vector<std::pair<std::size_t, std::size_t>> NumbersOf(const std::string& line) {
  std::vector<std::pair<std::size_t, std::size_t>> numbers;
  for (std::size_t at = 0; at < line.size();) {
    const bool starts = (at == 0 || line[at - 1] == ' ' || line[at - 1] == '=') &&
                        (std::isdigit(static_cast<unsigned char>(line[at])) ||
                         (line[at] == '-' && at + 1 < line.size() &&
                          std::isdigit(static_cast<unsigned char>(line[at + 1]))));
    if (!starts) {
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    while (end < line.size() &&
           (std::isdigit(static_cast<unsigned char>(line[end])) || line[end] == '.'))
      ++end;
    numbers.emplace_back(at, end - at);
    at = end;
  }
  return numbers;
}

struct Alteration {
  std::string what;
  std::size_t line;  // from 1: where the check must find it
  std::string report;
};

// The table: the last digit of every number of sections 1 to 3 changed by one; a minus sign
// added before, or taken from, the first number of each such line; two lines of the same form
// swapped; a character of each line of section 4 changed, and each of its digits.
std::vector<Alteration> Alterations() {
  const std::vector<std::string> lines = Lines(Sample());
  std::vector<Alteration> table;
  auto add = [&](std::string what, std::size_t n, std::vector<std::string> changed) {
    table.push_back({std::move(what), n, Joined(changed)});
  };
  for (std::size_t n = ROUND_TRIP_FIRST_LINE + 1; n <= CANONICAL_FIRST_LINE - 3; ++n) {
    const auto numbers = NumbersOf(lines[n - 1]);
    for (const auto& [at, length] : numbers) {
      std::vector<std::string> changed = lines;
      char& digit = changed[n - 1][at + length - 1];
      digit = digit == '9' ? '8' : static_cast<char>(digit + 1);
      add("line " + std::to_string(n) + ", the last digit of " + lines[n - 1].substr(at, length), n,
          changed);
    }
    if (numbers.empty()) continue;
    const auto [at, length] = numbers.front();
    std::vector<std::string> changed = lines;
    std::string& line = changed[n - 1];
    if (line[at] == '-') {
      line[at] = ' ';
    } else if (at > 0 && line[at - 1] == ' ') {
      line[at - 1] = '-';
    } else {
      continue;
    }
    add("line " + std::to_string(n) + ", the sign of " + lines[n - 1].substr(at, length), n,
        changed);
  }
  // Lines of one form, swapped: the earlier of the two is the first that differs. Two lines of
  // draws swapped are draws the program makes, whose lines it writes so: the first line that
  // differs is the first that is computed from them, the position's.
  const struct {
    std::size_t a, b, found;
  } swaps[] = {{13, 14, 13},    {16, 18, 16},    {90, 91, 90}, {100, 112, 100}, {124, 125, 124},
               {127, 143, 127}, {118, 134, 118}, {11, 24, 13}, {22, 35, 26}};
  for (const auto& [a, b, found] : swaps) {
    std::vector<std::string> changed = lines;
    std::swap(changed[a - 1], changed[b - 1]);
    if (changed == lines) continue;
    add("lines " + std::to_string(a) + " and " + std::to_string(b) + " swapped", found, changed);
  }
  for (std::size_t n = CANONICAL_FIRST_LINE + 1; n <= REPORT_LINE_COUNT; ++n) {
    std::vector<std::string> changed = lines;
    char& c = changed[n - 1][changed[n - 1].size() / 2];
    c = c == 'x' ? 'y' : 'x';
    add("line " + std::to_string(n) + ", a character of section 4", n, changed);
    // Every digit of section 4, each changed by one on its own.
    for (std::size_t at = 0; at < lines[n - 1].size(); ++at) {
      const char digit = lines[n - 1][at];
      if (digit < '0' || digit > '9') continue;
      std::vector<std::string> one = lines;
      one[n - 1][at] = digit == '9' ? '8' : static_cast<char>(digit + 1);
      add("line " + std::to_string(n) + ", column " + std::to_string(at + 1) +
              ", a digit of section 4",
          n, one);
    }
  }
  return table;
}

TEST(ReportCheck, FindsEachAlterationOfTheTableAtItsLine) {
  const std::vector<Alteration> table = Alterations();
  ASSERT_GT(table.size(), 1000u);
  const Draws seedDraws = DrawsOfSeed(42);
  int otherDraws = 0;
  for (const Alteration& alteration : table) {
    SCOPED_TRACE(alteration.what);
    ReportCheck& check = Checked(alteration.report);
    if (check.verdict == Verdict::GENUINE) {
      // Only an eccentricity of rows 1 to 8 moved to the next step of its band can be another
      // draw whose row prints the same counts and errors: another report, with other draws
      // than the seed's, which the class list finds to be no one's.
      EXPECT_NE(check.draws, seedDraws);
      EXPECT_GE(alteration.line, KEPLER_FIRST_LINE + 3);
      EXPECT_LE(alteration.line, KEPLER_FIRST_LINE + 10);
      ++otherDraws;
      continue;
    }
    ASSERT_EQ(check.verdict, Verdict::ALTERED) << check.fault.Message();
    EXPECT_EQ(check.line, alteration.line);
    EXPECT_GE(check.differingLines, 1u);
    const std::vector<std::string> lines = Lines(alteration.report);
    EXPECT_EQ(check.printed, lines[check.line - 1]);
    EXPECT_NE(check.recomputed, check.printed);
    const std::size_t column = check.column - 1;
    EXPECT_EQ(check.printed.substr(0, column), check.recomputed.substr(0, column));
    EXPECT_TRUE(column == check.printed.size() || column == check.recomputed.size() ||
                check.printed[column] != check.recomputed[column]);
  }
  EXPECT_LE(otherDraws, 8);
  std::printf("  %zu alterations, %d of them other draws that the program writes so\n",
              table.size(), otherDraws);
}

TEST(ReportCheck, TakesAValueThatIsNoDrawAsTheNearestAndFindsItsLine) {
  std::vector<std::string> lines = Lines(Sample());
  // The node of orbit 1 a millionth of a degree off: the run draws its whole degree, and the
  // first line that differs is the node's, which the program writes with zeros.
  std::string& node = lines[8];
  ASSERT_TRUE(node.starts_with("O=")) << node;
  const std::size_t point = node.find('.');
  const std::string whole = node;
  node[point + 6] = '1';
  ReportCheck& check = Checked(Joined(lines));
  ASSERT_EQ(check.verdict, Verdict::ALTERED);
  EXPECT_EQ(check.line, 9u);
  EXPECT_EQ(check.recomputed, whole);
  EXPECT_EQ(check.column, point + 7);
  EXPECT_EQ(check.differingLines, 1u);
  EXPECT_EQ(check.draws, DrawsOfSeed(42));
}

TEST(ReportCheck, SectionsOfTwoRunsAreGenuineButNeitherSeedsDraws) {
  // Section 2 of seed 7 in the report of seed 42: what the program writes for these draws.
  std::vector<std::string> lines = Lines(Sample());
  const std::vector<std::string> other = Lines(SeededReport(7));
  for (std::size_t n = KEPLER_FIRST_LINE; n < KEPLER_FIRST_LINE + KEPLER_LINE_COUNT; ++n)
    lines[n] = other[n];
  ReportCheck& check = Checked(Joined(lines));
  EXPECT_EQ(check.verdict, Verdict::GENUINE);
  EXPECT_NE(check.draws, DrawsOfSeed(42));
  EXPECT_NE(check.draws, DrawsOfSeed(7));
}

TEST(ReportCheck, FilesWithoutAReportsLengthAndLayoutAreUnreadable) {
  const std::vector<std::string> lines = Lines(Sample());
  std::vector<std::string> removed = lines;
  removed.erase(removed.begin() + 40);
  std::vector<std::string> added = lines;
  added.insert(added.begin() + 150, added[150]);
  std::vector<std::string> shifted = lines;
  shifted[9].insert(0, " ");  // the perigee's field one column wider
  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"a line removed", Joined(removed), "a damaged report: line "},
      {"a line added", Joined(added), "a damaged report: it goes on after line 263"},
      {"the last line missing", Joined({lines.begin(), lines.end() - 1}), "a truncated report"},
      {"a field out of its column", Joined(shifted), "a damaged report: line 10 should be omega"},
      {"nothing", "", "not a report: the file is empty"},
      {"binary",
       std::string("\x7f"
                   "ELF\x02\x01",
                   6),
       "not a report: byte 1 (0x7F)"},
      {"CR alone", Joined(lines, "\r"), "a damaged report: its lines end with CR alone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ReportCheck& check = Checked(c.bytes);
    EXPECT_EQ(check.verdict, Verdict::UNREADABLE);
    EXPECT_TRUE(check.fault.Message().starts_with(c.message)) << check.fault.Message();
  }
}

#ifndef _WIN32

// seminar-check on files of every kind: its line for each and its exit status.
TEST(SeminarCheckProgram, SaysOneLineForEachFileAndExitsWithTheWorstVerdict) {
  ScratchFolder folder;
  const std::string& sample = Sample();
  std::vector<std::string> lines = Lines(sample);
  WriteFile(folder.File("genuine.txt"), sample);
  WriteFile(folder.File("lf.txt"), Joined(lines, "\n"));
  std::vector<std::string> altered = lines;
  altered[88 + 5].replace(20, 6, "     3");  // an iteration count of 3
  WriteFile(folder.File("altered.txt"), Joined(altered));
  WriteFile(folder.File("empty.txt"), "");
  WriteFile(folder.File("binary.bin"), std::string("\x89PNG\r\n\x1a\n", 8));
  std::string large;
  while (large.size() < 50'000'000) large += sample;
  WriteFile(folder.File("large.txt"), large);
  fs::create_directory(folder.File("folder"));
  ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0644), 0);
  WriteFile(folder.File("private.txt"), sample);
  fs::permissions(folder.File("private.txt"), fs::perms::owner_read | fs::perms::owner_write);

  const struct {
    std::vector<std::string> files;
    bool unprivileged;
    int status;
    std::vector<std::string> said;  // the start of each line
  } cases[] = {
      {{"genuine.txt"}, false, 0, {"genuine.txt: genuine\n"}},
      {{"lf.txt", "genuine.txt"},
       false,
       0,
       {"lf.txt: genuine (LF line ends)\n", "genuine.txt: genuine\n"}},
      {{"altered.txt", "genuine.txt"},
       false,
       1,
       {"altered.txt: altered at line 94: column 26 of \"", "genuine.txt: genuine\n"}},
      {{"empty.txt", "altered.txt"},
       false,
       2,
       {"empty.txt: unreadable: not a report: the file is empty\n", "altered.txt: altered"}},
      {{"binary.bin"}, false, 2, {"binary.bin: unreadable: not a report: byte 1 (0x89)"}},
      {{"large.txt"},
       false,
       2,
       {"large.txt: unreadable: a damaged report: it goes on after line 263, its last\n"}},
      {{"folder"}, false, 2, {"folder: unreadable: a folder, not a file\n"}},
      {{"fifo"}, false, 2, {"fifo: unreadable: not a regular file"}},
      {{"missing.txt"}, false, 2, {"missing.txt: unreadable: cannot be read: No such file"}},
      {{"/dev/zero"}, false, 2, {"/dev/zero: unreadable: not a regular file"}},
      {{"private.txt"}, true, 2, {"private.txt: unreadable: cannot be read: Permission denied\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files.front());
    ProgramStart start;
    start.arguments = c.files;
    start.unprivileged = c.unprivileged;
    const ChildResult run = RunProgram(SEMINAR_CHECK, folder.path, start);
    EXPECT_EQ(run.exitCode, c.status) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> said = [&] {
      std::vector<std::string> split;
      for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos;
           at = end + 1)
        split.push_back(run.out.substr(at, end + 1 - at));
      return split;
    }();
    ASSERT_EQ(said.size(), c.said.size()) << run.out;
    for (std::size_t k = 0; k < said.size(); ++k)
      EXPECT_TRUE(said[k].starts_with(c.said[k])) << said[k];
    // The seminar that the check runs writes its report into memory, no file.
    EXPECT_FALSE(fs::exists(folder.File(REPORT_NAME)));
  }
}

TEST(SeminarCheckProgram, RefusesWrongUsageWith64AndHelpsWith0) {
  ScratchFolder folder;
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char* err;
  } cases[] = {
      {{}, 64, "seminar-check: no report to check\nusage: seminar-check"},
      {{"--class", "c.csv", "r.txt"},
       64,
       "seminar-check: --class, --course and --secret-file go together"},
      {{"--verbose", "r.txt"}, 64, "seminar-check: unknown option --verbose\n"},
      {{"r.txt", "--class"}, 64, "seminar-check: --class needs a value\n"},
  };
  for (const auto& c : cases) {
    ProgramStart start;
    start.arguments = c.arguments;
    const ChildResult run = RunProgram(SEMINAR_CHECK, folder.path, start);
    EXPECT_EQ(run.exitCode, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
  }
  ProgramStart help;
  help.arguments = {"--help"};
  const ChildResult run = RunProgram(SEMINAR_CHECK, folder.path, help);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("Exit status: 0 when every file is genuine"), std::string::npos);
  EXPECT_EQ(run.err, "");
  // Verdicts that cannot be written are not passed off as an exit status of 0.
  WriteFile(folder.File("genuine.txt"), Sample());
  ProgramStart full;
  full.arguments = {"-c", "exec \"$@\" genuine.txt > /dev/full", "sh"};
  for (const std::string& word : ProgramCommand(SEMINAR_CHECK)) full.arguments.push_back(word);
  const ChildResult lost = RunProgram("sh", folder.path, full);
  EXPECT_EQ(lost.exitCode, 74);
  EXPECT_EQ(lost.err, "seminar-check: standard output cannot be written\n");
  // A file named like an option, after --.
  WriteFile(folder.File("--help"), Sample());
  ProgramStart named;
  named.arguments = {"--", "--help"};
  EXPECT_EQ(RunProgram(SEMINAR_CHECK, folder.path, named).out, "--help: genuine\n");
}

#endif

}  // namespace
