// seminar-class: each student's seed and link from a class list and the course's secret.
//
//   seminar-class --course NAME --secret-file FILE [--base URL] [--sheet SHEET.html] CLASS.csv
//
// Writes to standard output the CSV "id,name,seed,link" (UTF-8, LF line ends, a field quoted
// only where it needs it) and, with --sheet, the printable class sheet with each student's QR
// code. The secret is read from its file only: never from the command line, never written out.
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "lecturer/arguments.hpp"
#include "lecturer/class_list.hpp"
#include "lecturer/files.hpp"
#include "lecturer/seeds.hpp"
#include "lecturer/sheet.hpp"

namespace {

// From 64 up the values follow the sysexits convention. HELP spells out each of these numbers for
// the user, so a change here needs the same change there.
constexpr int SEEDS_COLLIDE = 1;
constexpr int USAGE_ERROR = 64;
constexpr int DATA_ERROR = 65;
constexpr int NO_INPUT = 66;
constexpr int CANNOT_CREATE = 73;

constexpr std::string_view USAGE =
    "usage: seminar-class --course NAME --secret-file FILE [--base URL] [--sheet SHEET.html] "
    "CLASS.csv\n";

// Printed to standard output by main, followed by USAGE. It describes the seed's derivation and
// the exit statuses in words, so it has to be kept in step with the code by hand.
constexpr std::string_view HELP =
    "Gives each student of CLASS.csv (a CSV file with a header that names the columns id and\n"
    "name) a seed of their own and the link to the seminar's page with it. The seed is the\n"
    "first 8 bytes of HMAC-SHA-256 under the course's secret (the bytes of FILE without its\n"
    "trailing line end) of NAME, a line feed and the student's id: the same list, course and\n"
    "secret give the same seeds again, and seminar-check finds whose report is whose.\n"
    "Writes to standard output the CSV id,name,seed,link; the link is URL?seed=N (without\n"
    "--base, ?seed=N alone). --sheet writes SHEET.html besides: one slip per student with the\n"
    "name, the link and its QR code, to print on A4 and cut apart (it needs --base).\n"
    "\n"
    "Exit status: 0 when the CSV is written, 1 when two students' seeds are the same (named on\n"
    "standard error: choose another secret), 64 for a usage error, 65 for a class list or a\n"
    "secret that is refused, 66 when a file cannot be read, 73 when the sheet cannot be written.\n";

struct Options {
  // An empty string stands for an option that was not given. An empty course, secretFile or
  // classFile count is refused by ParseArguments, while an empty sheet means that no sheet is
  // wanted.
  std::string course, secretFile, base, sheet, classFile;
  // Kept apart from base so that a --base with an empty value still goes through BaseAddressFault
  // instead of passing for an absent option.
  bool hasBase = false;
};

// Returns the status it was given, so that a caller can report and leave in one statement. The
// usage line follows the message for usage errors alone, since for a bad file it would only hide
// the cause.
int Fail(int status, const std::string& what) {
  std::fprintf(stderr, "seminar-class: %s\n", what.c_str());
  if (status == USAGE_ERROR) std::fwrite(USAGE.data(), 1, USAGE.size(), stderr);
  return status;
}

// The arguments into `options`: 0 when they are right, -1 for --help, else the exit status.
int ParseArguments(int argc, char** argv, Options& options) {
  // The values land directly in `options` through these pointers. The checks below then run in
  // order and the first that fails decides the message.
  const ArgumentsRead read = ReadArguments(argc, argv,
                                           {{"--course", &options.course},
                                            {"--secret-file", &options.secretFile},
                                            {"--base", &options.base, &options.hasBase},
                                            {"--sheet", &options.sheet}});
  // Tested before any fault, so --help works even on an otherwise incomplete command line.
  if (read.help) return -1;
  if (!read.unknown.empty()) {
    // No option takes the secret itself: a command line is seen by every user of the machine.
    const bool secret = read.unknown.starts_with("--secret");
    // For an argument such as --secret=abc the message leaves the argument out, so the secret is
    // not repeated on standard error. Other unknown options are quoted, cut to 40 characters.
    return Fail(USAGE_ERROR, secret ? "the secret is read from a file only: --secret-file FILE"
                                    : "unknown option " + std::string(read.unknown.substr(0, 40)));
  }
  if (!read.lacksValue.empty())
    return Fail(USAGE_ERROR, std::string(read.lacksValue) + " needs a value");
  const std::vector<std::string>& files = read.files;
  if (options.course.empty()) return Fail(USAGE_ERROR, "--course NAME is needed");
  // A line feed separates the course from the id in the text that the seed is made from, so a name
  // holding one would blur that border. The cast matters where char is signed: the UTF-8 bytes of
  // an accented letter, such as 0xC3, would be negative and count as below 0x20.
  for (const char c : options.course)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      return Fail(USAGE_ERROR, "the course's name has a control character (a line end?)");
  if (options.secretFile.empty()) return Fail(USAGE_ERROR, "--secret-file FILE is needed");
  if (files.size() != 1) return Fail(USAGE_ERROR, "one class list, CLASS.csv, is needed");
  options.classFile = files[0];
  if (!options.sheet.empty() && !options.hasBase)
    return Fail(USAGE_ERROR, "--sheet needs --base URL: a QR code must hold the whole address");
  if (options.hasBase) {
    if (const std::string fault = BaseAddressFault(options.base); !fault.empty())
      return Fail(USAGE_ERROR, "--base " + options.base + ": " + fault);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int status = ParseArguments(argc, argv, options); status != 0) {
    // A positive status has already been reported by Fail; what remains is -1, the request for
    // help.
    if (status > 0) return status;
    std::fwrite(HELP.data(), 1, HELP.size(), stdout);
    std::fwrite(USAGE.data(), 1, USAGE.size(), stdout);
    return 0;
  }
  std::string secret, csv, error;
  // The status hangs on the wording of ReadSecret's error: a text with the word "empty" gives 65,
  // any other 66. Rewording that error can therefore change the exit status.
  if (!ReadSecret(options.secretFile, secret, error))
    return Fail(error.find("empty") != std::string::npos ? DATA_ERROR : NO_INPUT, error);
  if (!ReadWholeFile(options.classFile, csv, error))
    return Fail(NO_INPUT, "the class list " + options.classFile + ": " + error);
  std::vector<Student> students;
  if (!ReadClassList(csv, students, error))
    return Fail(DATA_ERROR, "the class list " + options.classFile + ", " + error);

  std::vector<std::uint64_t> seeds;
  std::vector<std::string> links;
  // From here on students, seeds and links are parallel: index k is the same student in each,
  // which ClassSheet relies on.
  for (const Student& student : students) {
    seeds.push_back(StudentSeed(secret, options.course, student.id));
    links.push_back(SeedLink(options.base, seeds.back()));
  }
  // Checked before anything is written, so a collision leaves neither a sheet nor a CSV. Each
  // colliding group is named before the run ends.
  if (const std::vector<std::string> same = SameSeeds(students, seeds); !same.empty()) {
    for (const std::string& pair : same)
      std::fprintf(stderr, "seminar-class: the students of %s have the same seed\n", pair.c_str());
    return Fail(SEEDS_COLLIDE, "no CSV written: with another secret their seeds differ");
  }
  // The sheet comes before the CSV, so that when it fails standard output is still empty and the
  // status agrees with HELP.
  if (!options.sheet.empty()) {
    // Binary mode keeps the line ends as LF on Windows too.
    std::ofstream sheet(options.sheet, std::ios::binary | std::ios::trunc);
    sheet << ClassSheet(options.course, students, seeds, links);
    // Closing flushes the buffer, so a full disk shows in the stream's state only after this call;
    // the test has to come after it.
    sheet.close();
    if (!sheet) return Fail(CANNOT_CREATE, "the sheet " + options.sheet + " cannot be written");
  }
  const std::string out = ClassCsv(students, seeds, options.base);
  // The flush is part of the test because fwrite may only have filled the buffer, and a closed
  // pipe or full disk would otherwise go unnoticed.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return Fail(CANNOT_CREATE, "standard output cannot be written");
  return 0;
}
