// The class list and seminar-class: the CSV rules (quoted fields, the header's columns, the
// refusals with their line numbers), the output CSV's bytes, the secret's rules, the class
// sheet rendered in Chromium with every QR code decoded back to its link (zbarimg), and a class
// of 300 whose reports seminar-check names each as its student's.
#include "lecturer/class_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/seminar.hpp"
#include "lecturer/seeds.hpp"
#include "testing/program_run.hpp"

namespace {

TEST(ClassList, ReadsTheStudentsOfAnRfc4180File) {
  const struct {
    const char* what;
    std::string csv;
    std::vector<std::vector<std::string>> students;  // id, name, line
  } cases[] = {
      {"plain",
       "id,name\ns1,Ada Lovelace\ns2,Carl Gauss\n",
       {{"s1", "Ada Lovelace", "2"}, {"s2", "Carl Gauss", "3"}}},
      {"CR LF, no last line end, other columns in another order",
       "email,name,id\r\na@x.org,Ada,s1\r\nc@x.org,Carl,s2",
       {{"s1", "Ada", "2"}, {"s2", "Carl", "3"}}},
      {"quoted fields: a comma, a doubled quote, a line end",
       "id,name\n\"s,1\",\"Lovelace, Ada\"\ns2,\"Carl \"\"the prince\"\" "
       "Gauss\"\n\"s3\",\"two\nlines\"\ns4,x\n",
       {{"s,1", "Lovelace, Ada", "2"},
        {"s2", "Carl \"the prince\" Gauss", "3"},
        {"s3", "two\nlines", "4"},
        {"s4", "x", "6"}}},
      {"UTF-8 with a byte order mark, empty lines skipped, an empty name",
       "\xEF\xBB\xBFid,name\n\ns1,Émilie du Châtelet\ns2,\n\n",
       {{"s1", "Émilie du Châtelet", "3"}, {"s2", "", "4"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Student> students;
    std::string error;
    // This must be an ASSERT, as must the count below: the loop indexes both lists by the same k.
    ASSERT_TRUE(ReadClassList(c.csv, students, error)) << error;
    ASSERT_EQ(students.size(), c.students.size());
    for (std::size_t k = 0; k < students.size(); ++k) {
      EXPECT_EQ(students[k].id, c.students[k][0]);
      EXPECT_EQ(students[k].name, c.students[k][1]);
      EXPECT_EQ(std::to_string(students[k].line), c.students[k][2]);
    }
  }
}

TEST(ClassList, RefusesWhatIsWrongWithItsLine) {
  const struct {
    std::string csv;
    const char* error;
  } cases[] = {
      {"", "the class list is empty"},
      {"id,name\n", "the class list has a header but no student"},
      {"name,email\nAda,a@x.org\n",
       "line 1: the header names no column \"id\" or no column \"name\""},
      {"id,name\ns1,Ada\n,Carl\n", "line 3: the id is empty"},
      {"id,name\ns1,Ada\ns2,Carl\ns1,Emmy\n", "line 4: the id s1 is that of line 2 too"},
      {"id,name\ns1,Ada\ns2,Carl,extra\n", "line 3: 3 fields, the header has 2"},
      {"id,name\ns1,\"Ada\n", "line 2: a quoted field that is never closed"},
      {"id,name\ns1,Ada \"the\" Countess\n",
       "line 2: a quote inside a field that does not begin with one"},
      {"id,name\ns1,\"Ada\"x\n", "line 2: text after the closing quote of a field"},
      {"id,name\ns1,Ada\ns2,Gau\xdf\n", "line 3: a byte that is not UTF-8"},
      {"id,name\ns1,\xed\xa0\x80\n", "line 2: a byte that is not UTF-8"},  // a surrogate
      {"id,name\rs1,Ada\r", "line 1: a CR that is not part of a CR LF line end"},
      {[] {
         std::string csv = "id,name\n";
         for (std::size_t k = 0; k <= MAX_STUDENTS; ++k) csv += std::to_string(k) + ",x\n";
         return csv;
       }(),
       "line 10002: more than 10000 students"},
  };
  for (const auto& c : cases) {
    std::vector<Student> students;
    std::string error;
    EXPECT_FALSE(ReadClassList(c.csv, students, error)) << c.csv;
    EXPECT_TRUE(error.starts_with(c.error)) << c.csv << "\n" << error;
  }
}

// Covers a comma, a quote and a line end, which call for quotes, and blanks at the ends of a name
// and letters beyond ASCII, which do not.
TEST(ClassList, WritesEachFieldQuotedOnlyWhereItNeedsIt) {
  const std::vector<Student> students = {{"s1", "Ada Lovelace", 2},
                                         {"s,2", "Gauss, Carl", 3},
                                         {"s3", "the \"prince\"", 4},
                                         {"s4", "two\nlines", 5},
                                         {"s5", " Émilie ", 6}};
  // The first two seeds are the smallest and the largest value of 64 unsigned bits, so a
  // conversion through a signed or floating-point type would show.
  const std::vector<std::uint64_t> seeds = {0, 18446744073709551615u, 42, 7, 1000};
  EXPECT_EQ(ClassCsv(students, seeds, "https://example.org/seminar/"),
            "id,name,seed,link\n"
            "s1,Ada Lovelace,0,https://example.org/seminar/?seed=0\n"
            "\"s,2\",\"Gauss, "
            "Carl\",18446744073709551615,https://example.org/seminar/?seed=18446744073709551615\n"
            "s3,\"the \"\"prince\"\"\",42,https://example.org/seminar/?seed=42\n"
            "s4,\"two\nlines\",7,https://example.org/seminar/?seed=7\n"
            "s5, Émilie ,1000,https://example.org/seminar/?seed=1000\n");
  // An empty base is allowed and leaves a link that is only the query.
  EXPECT_EQ(ClassCsv({students[0]}, {5}, ""), "id,name,seed,link\ns1,Ada Lovelace,5,?seed=5\n");
  for (const char* bad : {"https://x.org/?a=1", "https://x.org/#top", "https://x.org/a b",
                          "https://x.org/\"", "https://x.org/<"})
    EXPECT_NE(BaseAddressFault(bad), "") << bad;
  EXPECT_EQ(BaseAddressFault("https://example.org/seminar/"), "");
  EXPECT_EQ(SameSeeds(students, seeds), std::vector<std::string>{});
  EXPECT_EQ(SameSeeds(students, {1, 2, 3, 2, 5}),
            std::vector<std::string>{"line 3 (s,2) and line 5 (s4)"});
}

#if !defined(_WIN32) && defined(SEMINAR_CLASS)

// The tests write this text to files and then search the sheet and the messages for it, so it must
// not be part of anything the program prints for other reasons.
constexpr char SECRET[] = "a secret of the course, 2027";

// Relative file names in `arguments` mean files that the test has written into `folder`. The cases
// that expect "Permission denied" set `unprivileged`, because root can read a file whatever its
// mode.
ChildResult RunClass(const ScratchFolder& folder, std::vector<std::string> arguments,
                     bool unprivileged = false) {
  ProgramStart start;
  start.arguments = std::move(arguments);
  start.unprivileged = unprivileged;
  return RunProgram(SEMINAR_CLASS, folder.path, start);
}

// The fields of one line of a CSV file without quoted fields.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  // std::getline gives no field after a last comma, so an empty last column would be missing from
  // the result.
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

// The expected CSV is built from StudentSeed in this process and compared whole with the program's
// output, which also shows that the secret is not in it. Standard error must be empty, and the
// sheet, whose bytes are not compared, is searched for the secret.
TEST(SeminarClassProgram, WritesTheCsvOfTheSeedsAndKeepsTheSecretOutOfEveryOutput) {
  ScratchFolder folder;
  WriteFile(folder.File("class.csv"), "id,name\ns1,Ada Lovelace\n\"s,2\",\"Gauss, Carl\"\n");
  // The secret's file with one line end, CR LF or LF, or none: the same secret.
  WriteFile(folder.File("lf.secret"), std::string(SECRET) + "\n");
  // CR LF counts as one line end, so both of its bytes must go; a CR left behind would change the
  // seeds of the whole class.
  WriteFile(folder.File("crlf.secret"), std::string(SECRET) + "\r\n");
  WriteFile(folder.File("bare.secret"), SECRET);
  WriteFile(folder.File("two.secret"), std::string(SECRET) + "\n\n");
  const std::uint64_t s1 = StudentSeed(SECRET, "Orbits 2027", "s1");
  // The seed comes from the id as read, s,2, and not from its quoted form in the file.
  const std::uint64_t s2 = StudentSeed(SECRET, "Orbits 2027", "s,2");
  const std::string csv = "id,name,seed,link\ns1,Ada Lovelace," + std::to_string(s1) +
                          ",https://example.org/s/?seed=" + std::to_string(s1) +
                          "\n\"s,2\",\"Gauss, Carl\"," + std::to_string(s2) +
                          ",https://example.org/s/?seed=" + std::to_string(s2) + "\n";
  // The sheet is written under the same name on each pass, so it has to be searched inside the
  // loop.
  for (const char* secret : {"lf.secret", "crlf.secret", "bare.secret"}) {
    const ChildResult run =
        RunClass(folder, {"--course", "Orbits 2027", "--secret-file", secret, "--base",
                          "https://example.org/s/", "--sheet", "sheet.html", "class.csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, csv) << secret;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(folder.File("sheet.html")).find(SECRET), std::string::npos);
  }
  // A second line end is part of the secret: other seeds.
  const ChildResult other =
      RunClass(folder, {"--course", "Orbits 2027", "--secret-file", "two.secret", "class.csv"});
  EXPECT_EQ(other.exitCode, 0);
  // What is split here is the whole output after the header. Index 2 still is the seed of s1,
  // because that row comes first and has no quoted field; the row after it would be split wrongly.
  EXPECT_EQ(Fields(other.out.substr(other.out.find('\n') + 1)).at(2),
            std::to_string(StudentSeed(std::string(SECRET) + "\n", "Orbits 2027", "s1")));
}

// The statuses are those of sysexits.h: 64 for wrong usage, 65 for bad data, 66 for an input that
// cannot be opened and 73 for an output that cannot be created.
TEST(SeminarClassProgram, RefusesWhatIsWrongWithItsStatus) {
  ScratchFolder folder;
  WriteFile(folder.File("class.csv"), "id,name\ns1,Ada\ns1,Carl\n");
  WriteFile(folder.File("good.csv"), "id,name\ns1,Ada\n");
  // The one line end is taken off the secret, which leaves nothing, so this file counts as empty.
  WriteFile(folder.File("empty.secret"), "\n");
  WriteFile(folder.File("course.secret"), SECRET);
  WriteFile(folder.File("private.secret"), SECRET);
  // The mode is changed only after the file is written. It matters only in the case that runs
  // unprivileged.
  std::filesystem::permissions(folder.File("private.secret"), std::filesystem::perms::owner_read);
  const std::vector<std::string> good = {"--course", "C", "--secret-file", "course.secret"};
  // Puts the valid course and secret options before the arguments of a case, so that the fault
  // under test is the only one in the command.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> all = good;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  const struct {
    std::vector<std::string> arguments;
    bool unprivileged;
    int status;
    const char* err;
  } cases[] = {
      {{"--course", "C", "good.csv"}, false, 64, "seminar-class: --secret-file FILE is needed\n"},
      {{"--secret", SECRET, "--course", "C", "good.csv"},
       false,
       64,
       "seminar-class: the secret is read from a file only: --secret-file FILE\n"},
      {{"--secret-file", "course.secret", "good.csv"},
       false,
       64,
       "seminar-class: --course NAME is needed\n"},
      {with({}), false, 64, "seminar-class: one class list, CLASS.csv, is needed\n"},
      {with({"good.csv", "class.csv"}), false, 64, "seminar-class: one class list"},
      {with({"--sheet", "s.html", "good.csv"}), false, 64,
       "seminar-class: --sheet needs --base URL"},
      {with({"--base", "https://x.org/?a=1", "good.csv"}), false, 64,
       "seminar-class: --base https://x.org/?a=1: it has a query"},
      {{"--course", "A\nB", "--secret-file", "course.secret", "good.csv"},
       false,
       64,
       "seminar-class: the course's name has a control character"},
      {{"--course", "C", "--secret-file", "empty.secret", "good.csv"},
       false,
       65,
       "seminar-class: the secret file empty.secret is empty"},
      {{"--course", "C", "--secret-file", "missing.secret", "good.csv"},
       false,
       66,
       "seminar-class: the secret file missing.secret: cannot be read: No such file"},
      {{"--course", "C", "--secret-file", "private.secret", "good.csv"},
       true,
       66,
       "seminar-class: the secret file private.secret: cannot be read: Permission denied\n"},
      {with({"class.csv"}), false, 65,
       "seminar-class: the class list class.csv, line 3: the id s1 is that of line 2 too\n"},
      {with({"missing.csv"}), false, 66,
       "seminar-class: the class list missing.csv: cannot be read"},
      {with({"--sheet", "/no/such/folder/s.html", "--base", "https://x.org/", "good.csv"}), false,
       73, "seminar-class: the sheet /no/such/folder/s.html cannot be written\n"},
  };
  for (const auto& c : cases) {
    const ChildResult run = RunClass(folder, c.arguments, c.unprivileged);
    EXPECT_EQ(run.exitCode, c.status) << run.err;
    // This holds for the last case too: when the sheet cannot be written, no CSV has gone to
    // standard output either.
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    // One case passes the secret itself on the command line, and the refusal must not repeat it.
    EXPECT_EQ(run.err.find(SECRET), std::string::npos) << run.err;
  }
  const ChildResult help = RunClass(folder, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("HMAC-SHA-256"), std::string::npos);
}

// The ids and names of a generated class of `count`: every tenth name with a comma, a quote or
// letters beyond ASCII.
std::string GeneratedClass(int count) {
  static const char* const NAMES[] = {"Ada Lovelace",       "Gauss, Carl",
                                      "Émilie du Châtelet", "Sofia \"Sonya\" Kovalevskaya",
                                      "Øystein Ore",        "李四"};
  // The id is the second column here and `group` is one the program does not need, so the columns
  // have to be found by their names.
  std::string csv = "name,id,group\n";
  for (int k = 1; k <= count; ++k) {
    char id[16];
    std::snprintf(id, sizeof id, "s%04d", k);
    // Student 10 gets NAMES[1], Gauss, Carl, and student 60 gets NAMES[0]. A class of 16 thus has
    // one special name, while a class of 300 has each of the six five times.
    const std::string name = k % 10 == 0 ? NAMES[(k / 10) % 6] : "Student " + std::to_string(k);
    csv += CsvField(name) + "," + id + "," + std::to_string(k % 3) + "\n";
  }
  return csv;
}

// Follows the links all the way round: the program's CSV gives the expected ones, Chromium draws
// the sheet to an image, and zbarimg reads the codes back from it.
TEST(SeminarClassProgram, SheetsQrCodesDecodeToTheLinksInChromium) {
  ScratchFolder folder;
  WriteFile(folder.File("class.csv"), GeneratedClass(16));
  WriteFile(folder.File("course.secret"), SECRET);
  const ChildResult run = RunClass(
      folder, {"--course", "Orbits 2027", "--secret-file", "course.secret", "--base",
               "https://seminar.example.org/orbits/", "--sheet", "sheet.html", "class.csv"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::set<std::string> links;
  std::stringstream csv(run.out);
  std::string line;
  std::getline(csv, line);
  while (std::getline(csv, line)) links.insert(line.substr(line.rfind(',') + 1));
  // A set drops duplicates, so 16 entries also mean 16 different links. Taking the text after the
  // last comma works for the quoted name as well, since the link is the last column and has no
  // comma in it.
  ASSERT_EQ(links.size(), 16u);
  // The sheet as Chromium shows it (8 rows of two slips), three pixels to a CSS pixel.
  ProgramStart chromium;
  // The screenshot takes in the window only, so the window must be high enough for all 8 rows. At
  // a scale of 3 the image is 2400 by 4800 pixels, which gives the decoder more pixels for each
  // module of a code. Chromium does not start as root without --no-sandbox.
  chromium.arguments = {"--headless",
                        "--no-sandbox",
                        "--disable-gpu",
                        "--hide-scrollbars",
                        "--force-device-scale-factor=3",
                        "--window-size=800,1600",
                        "--screenshot=" + folder.File("sheet.png"),
                        "file://" + folder.File("sheet.html")};
  const ChildResult shot = RunProgram(CHROMIUM, folder.path, chromium);
  ASSERT_EQ(shot.exitCode, 0) << shot.err;
  ProgramStart zbar;
  // With --raw each line is the decoded text alone, without the name of the code type before it,
  // so it can be compared with a link as it is.
  zbar.arguments = {"--quiet", "--raw", "sheet.png"};
  const ChildResult decoded = RunProgram(ZBARIMG, folder.path, zbar);
  ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
  std::set<std::string> found;
  std::stringstream lines(decoded.out);
  while (std::getline(lines, line)) found.insert(line);
  // Comparing sets leaves the order in which the codes are found open, yet a missing, an extra or
  // a misread code fails.
  EXPECT_EQ(found, links);
  // Every name stands on the sheet, escaped for HTML.
  const std::string html = ReadFile(folder.File("sheet.html"));
  EXPECT_NE(html.find("<p class=\"name\">Gauss, Carl</p>"), std::string::npos);
  EXPECT_NE(html.find("@page { size: A4;"), std::string::npos);
}

// A class of 300: each student's report, from seeded_seminar with the student's seed, is
// genuine and named as that student's; a report of a seed that is no student's is no one's.
TEST(SeminarClassProgram, AClassOf300SReportsAreEachNamedAsTheirStudents) {
  ScratchFolder folder;
  WriteFile(folder.File("class.csv"), GeneratedClass(300));
  WriteFile(folder.File("course.secret"), SECRET);
  const ChildResult run =
      RunClass(folder, {"--course", "Orbits 2027", "--secret-file", "course.secret", "class.csv"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> reports, expected;
  std::stringstream csv(run.out);
  std::string line;
  std::getline(csv, line);
  std::set<std::string> seeds;
  for (int k = 1; std::getline(csv, line); ++k) {
    // The seed is the last column but one and is found from the right, because a name may hold
    // commas. The row s0010,"Gauss, Carl",7,LINK loses its last column first, and what follows the
    // last comma then is 7.
    const std::string seed =
        line.substr(0, line.rfind(',')).substr(line.substr(0, line.rfind(',')).rfind(',') + 1);
    const std::string id = line.substr(0, line.find(','));
    seeds.insert(seed);
    ProgramStart start;
    start.arguments = {seed};
    // In the rest of the loop `run` means this folder and not the result above, whose output is
    // already in `csv`. Each report gets a folder of its own because all are written under the
    // same REPORT_NAME.
    ScratchFolder run;
    ASSERT_EQ(RunProgram(SEEDED_SEMINAR, run.path, start).exitCode, 0);
    // Handed in under the next student's name: the check names whose it is.
    const std::string file = "from-" + std::to_string(k % 300 + 1) + ".txt";
    // Student 1's report becomes from-2.txt and student 300's from-1.txt, so the 300 names are all
    // different and none is overwritten.
    WriteFile(folder.File(file), ReadFile(run.File(REPORT_NAME)));
    reports.push_back(file);
    std::string said = file;
    said += ": genuine, seed ";
    said += seed;
    said += ": ";
    said += id;
    said += ", ";
    // The expected text ends after the id and its comma; the name that follows is checked for one
    // student only, further down.
    expected.push_back(said);
  }
  ASSERT_EQ(reports.size(), 300u);
  // With equal seeds two students would have the same draws, and a report could not be told to
  // belong to one of them.
  EXPECT_EQ(seeds.size(), 300u);
  ProgramStart check;
  // These six words stay in front for the later runs too, which replace the file names after them
  // and the course at index 3.
  check.arguments = {"--class",     "class.csv",     "--course",
                     "Orbits 2027", "--secret-file", "course.secret"};
  check.arguments.insert(check.arguments.end(), reports.begin(), reports.end());
  const ChildResult checked = RunProgram(SEMINAR_CHECK, folder.path, check);
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  std::stringstream said(checked.out);
  for (const std::string& start : expected) {
    // The lines are read in step with `expected`, so the program must answer in the order of its
    // arguments.
    ASSERT_TRUE(std::getline(said, line));
    EXPECT_TRUE(line.starts_with(start)) << line << "\n" << start;
  }
  EXPECT_NE(checked.out.find(": s0010, Gauss, Carl\n"), std::string::npos);
  // A genuine report of no student's seed, and one with another course's seeds.
  ProgramStart seeded;
  seeded.arguments = {"42"};
  ASSERT_EQ(RunProgram(SEEDED_SEMINAR, folder.path, seeded).exitCode, 0);
  // Cuts off the 300 file names and keeps the options, so the report added next is at index 6.
  check.arguments.resize(6);
  check.arguments.push_back(REPORT_NAME);
  const ChildResult nobody = RunProgram(SEMINAR_CHECK, folder.path, check);
  // The status is 1 although the report is genuine: with a class given, a report that belongs to
  // no one in it does not count as a success.
  EXPECT_EQ(nobody.exitCode, 1);
  EXPECT_EQ(nobody.out, std::string(REPORT_NAME) +
                            ": genuine, but of no one in class.csv (its draws are no listed "
                            "student's seed's)\n");
  // Another course name gives every student another seed, so the report of s0001, accepted above,
  // now belongs to no one.
  check.arguments[3] = "Orbits 2028";
  check.arguments[6] = reports[0];
  EXPECT_EQ(RunProgram(SEMINAR_CHECK, folder.path, check).exitCode, 1);
}

#endif

}  // namespace
