// seminar-check: whether each report file given is what the seminar writes for the draws it
// prints, and with a class list whose report it is.
//
//   seminar-check [--class CLASS.csv --course NAME --secret-file FILE] REPORT...
//
// One line per file on standard output: "FILE: genuine", "FILE: altered at line N: ..." or
// "FILE: unreadable: ..."; exit status 2 when any file is unreadable, else 1 when any is
// altered or belongs to no one in the class list, else 0; 64 for a usage error.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lecturer/arguments.hpp"
#include "lecturer/check.hpp"
#include "lecturer/class_list.hpp"
#include "lecturer/files.hpp"
#include "lecturer/seeds.hpp"

namespace {

// Also the exit status when the secret or the class list cannot be loaded, which ends the program
// before any report is read.
constexpr int USAGE_ERROR = 64;
constexpr int OUTPUT_ERROR = 74;

constexpr std::string_view USAGE =
    "usage: seminar-check [--class CLASS.csv --course NAME --secret-file FILE] REPORT...\n";

constexpr std::string_view HELP =
    "Checks each REPORT (a lect0101.txt that a student hands in): the seminar is run again on\n"
    "the draws that the report prints, and the file is compared with what it writes, line by\n"
    "line. One line per file:\n"
    "  FILE: genuine                    the program's report for its draws\n"
    "  FILE: altered at line N: ...     the first line that differs, both texts of it, the\n"
    "                                   column where they part, how many lines differ\n"
    "  FILE: unreadable: ...            not a report's length and layout: why\n"
    "A report with LF line ends is checked on its text, and said to have them.\n"
    "\n"
    "With the class list, the course and the secret file that gave the students' seeds\n"
    "(seminar-class), a genuine report is named as the student's whose seed draws it:\n"
    "  FILE: genuine, seed N: ID, NAME\n"
    "or said to be no one's in the list.\n"
    "\n"
    "Exit status: 0 when every file is genuine (and someone's in the class list), 1 when any\n"
    "is altered or no one's, 2 when any is unreadable, 64 for a usage error, 74 when standard\n"
    "output cannot be written.\n";

// The first three strings are either all empty or all filled once ParseArguments has returned 0,
// so main tests classFile alone to know whether there is a class list.
struct Options {
  std::string classFile, course, secretFile;
  std::vector<std::string> reports;
};

int UsageError(const std::string& what) {
  // A string_view promises no terminating zero, so the length is passed along with the pointer.
  std::fprintf(stderr, "seminar-check: %s\n%.*s", what.c_str(), static_cast<int>(USAGE.size()),
               USAGE.data());
  return USAGE_ERROR;
}

// The arguments into `options`; 0 when they are right, else the exit status (-1 for --help).
int ParseArguments(int argc, char** argv, Options& options) {
  ArgumentsRead read = ReadArguments(argc, argv,
                                     {{"--class", &options.classFile},
                                      {"--course", &options.course},
                                      {"--secret-file", &options.secretFile}});
  // Help is tested before the errors below, so a call that asks for it gets the help text and not
  // a complaint about its other arguments.
  if (read.help) return -1;
  if (!read.unknown.empty()) return UsageError("unknown option " + std::string(read.unknown));
  if (!read.lacksValue.empty()) return UsageError(std::string(read.lacksValue) + " needs a value");
  options.reports = std::move(read.files);
  // Adds three truth values, 0 to 3. An option given with an empty value counts as not given:
  // --course "" beside the two others makes 2, a usage error.
  const int given =
      !options.classFile.empty() + !options.course.empty() + !options.secretFile.empty();
  if (given != 0 && given != 3)
    return UsageError("--class, --course and --secret-file go together");
  if (options.reports.empty()) return UsageError("no report to check");
  return 0;
}

// A text for one line of output: each control character a blank.
std::string OnOneLine(std::string_view text) {
  std::string line(text);
  // Without the cast, a byte such as 0xC3 would be negative where char is signed, hence below
  // 0x20, and the letters of UTF-8 names would turn into blanks.
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return line;
}

// Escapes quotes and backslashes so that the end of the quoted text stays clear: a"b becomes
// "a\"b".
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// The students of a class list by the draws of their seeds.
struct Class {
  // The value is an index into both vectors below, which run in parallel: seeds[k] is the seed of
  // students[k].
  std::map<Draws, std::size_t> byDraws;
  std::vector<Student> students;
  std::vector<std::uint64_t> seeds;
};

// Runs from the secret and the list to seeds, and from seeds to draws. On failure `list` may be
// partly filled, and main then exits without using it.
bool LoadClass(const Options& options, Class& list, std::string& error) {
  std::string secret, csv, why;
  // ReadSecret names its file in the error itself; the two calls after it give only the reason, so
  // the file name is put in front here.
  if (!ReadSecret(options.secretFile, secret, error)) return false;
  if (!ReadWholeFile(options.classFile, csv, why)) {
    error = "the class list " + options.classFile + ": " + why;
    return false;
  }
  if (!ReadClassList(csv, list.students, why)) {
    error = "the class list " + options.classFile + ", " + why;
    return false;
  }
  for (std::size_t k = 0; k < list.students.size(); ++k) {
    list.seeds.push_back(StudentSeed(secret, options.course, list.students[k].id));
    // If two students have equal draws, emplace keeps the earlier one in the list, and a report
    // with these draws is named as that student's.
    list.byDraws.emplace(DrawsOfSeed(list.seeds.back()), k);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int status = ParseArguments(argc, argv, options); status != 0) {
    // A positive status is an error already reported on standard error; the negative one is
    // --help, which prints to standard output and counts as success.
    if (status > 0) return status;
    std::fwrite(HELP.data(), 1, HELP.size(), stdout);
    std::fwrite(USAGE.data(), 1, USAGE.size(), stdout);
    return 0;
  }
  Class list;
  const bool withClass = !options.classFile.empty();
  if (withClass) {
    std::string error;
    if (!LoadClass(options, list, error)) {
      // The message can contain a path from the command line, so control characters in it are
      // blanked to keep the error on one line.
      std::fprintf(stderr, "seminar-check: %s\n", OnOneLine(error).c_str());
      return USAGE_ERROR;
    }
  }

  // The flags gather over all reports and are turned into one exit status at the end, so a bad
  // file does not stop the check of those after it.
  bool anyUnreadable = false, anyAltered = false;
  // One result object and one byte buffer serve all the reports. ReadWholeFile empties the buffer
  // before it reads, and after a failed read neither is looked at.
  const auto check = std::make_unique<ReportCheck>();
  std::string bytes;
  for (const std::string& report : options.reports) {
    std::string line = report + ": ";
    std::string why;
    if (!ReadWholeFile(report, bytes, why)) {
      anyUnreadable = true;
      line += "unreadable: " + why;
    } else {
      CheckReport(bytes, *check);
      const std::string lf = check->lfLineEnds ? " (LF line ends)" : "";
      switch (check->verdict) {
        case Verdict::UNREADABLE:
          anyUnreadable = true;
          line += "unreadable: " + std::string(check->fault.Message());
          break;
        case Verdict::ALTERED:
          anyAltered = true;
          line += "altered at line " + std::to_string(check->line) + lf + ": column " +
                  std::to_string(check->column) + " of " + Quoted(check->printed) +
                  ", which the program writes as " + Quoted(check->recomputed) + "; " +
                  std::to_string(check->differingLines) + " of " +
                  std::to_string(REPORT_LINE_COUNT) + " lines differ";
          break;
        case Verdict::GENUINE:
          line += "genuine" + lf;
          // Without a class list the verdict is complete here, and the exit status does not depend
          // on whose report it is.
          if (!withClass) break;
          // A report prints its draws and not its seed, so the search goes the other way: each
          // student's seed was turned into draws beforehand, and these are compared with the
          // report's.
          if (const auto found = list.byDraws.find(check->draws); found != list.byDraws.end()) {
            const Student& student = list.students[found->second];
            line += ", seed " + std::to_string(list.seeds[found->second]) + ": " +
                    OnOneLine(student.id) + ", " + OnOneLine(student.name);
          } else {
            // The line still says genuine, but the shared flag makes the exit status at least 1,
            // as for an altered report.
            anyAltered = true;
            line += ", but of no one in " + options.classFile +
                    " (its draws are no listed student's seed's)";
          }
          break;
      }
    }
    line += '\n';
    // Writes by length, so a zero byte inside the line would not cut it short. Output may stay in
    // the buffer, so a failure can show as late as the flush below.
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  // Verdicts that nobody can read are no verdicts: a full disk or a closed pipe is said.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    // ferror also remembers a write that failed inside the loop, even when the last flush
    // succeeds.
    std::fputs("seminar-check: standard output cannot be written\n", stderr);
    // Replaces the status of the verdicts, since a caller must not take 0 for a result it never
    // received.
    return OUTPUT_ERROR;
  }
  // Unreadable outranks altered: one unreadable file and three altered ones give 2.
  return anyUnreadable ? 2 : anyAltered ? 1 : 0;
}
