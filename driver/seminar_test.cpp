// The built program, run in a scratch folder: its silence, its exit codes and messages, and
// the driver's own lines of the report, the headings and the empty lines between the
// sections (the sections' lines are the whole-report tests').
#include "driver/seminar.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/file_lock.hpp"
#include "testing/program_run.hpp"
#include "testing/report_capture.hpp"
#include "testing/runtime_error_checks.hpp"

namespace {

// The lines of a report whose every line ends with CR LF; a byte outside printable 7-bit ASCII
// or an unpaired CR or LF fails the test.
std::vector<std::string> CheckedLines(const std::string& text) {
  bool complete = false;
  std::vector<std::string> lines = ReportLines(text, complete);
  EXPECT_TRUE(complete) << "a line without CR LF, or a byte outside printable 7-bit ASCII";
  return lines;
}

// Checks the driver's headings and the empty lines between the sections.
void ExpectSkeleton(const std::vector<std::string>& lines) {
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "  Seminar 1. Elliptic orbit");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "  from Kepler elements to DesCart coordinates");
  EXPECT_EQ(lines[3], "  and at the same moment");
  EXPECT_EQ(lines[4], "  from DesCart coordinates to Kepler elements");
  // Each later heading follows an empty line, in this order.
  const std::vector<std::vector<std::string>> groups = {
      {"to compare two methods to solve  Kepler equation"},
      {"forward and backward with time"},
      {"  a first simple try", "    to make deal with canonical elements"},
  };
  std::size_t at = 5;
  for (const auto& group : groups) {
    while (at < lines.size() && lines[at] != group[0]) ++at;
    ASSERT_LT(at + group.size(), lines.size() + 1) << "missing: " << group[0];
    EXPECT_EQ(lines[at - 1], "") << "before: " << group[0];
    for (std::size_t k = 1; k < group.size(); ++k) EXPECT_EQ(lines[at + k], group[k]);
    at += group.size();
  }
}

class SeminarRun : public testing::Test {
 protected:
  ScratchFolder folder;
  std::string Report() const { return folder.File(REPORT_NAME); }
};

TEST_F(SeminarRun, WritesTheReportSilently) {
  const ChildResult run = RunSeminarIn(folder.path);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  ExpectSkeleton(CheckedLines(ReadFile(Report())));
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
}

TEST_F(SeminarRun, IgnoresArgumentsAndInput) {
  const std::size_t plainLines = [] {
    ScratchFolder plain;
    RunSeminarIn(plain.path);
    return CheckedLines(ReadFile(plain.File(REPORT_NAME))).size();
  }();
  ProgramStart start;
  start.arguments = {"--help", "-o", "other.txt"};
  start.input = "q\n\x03\n";
  const ChildResult run = RunSeminarIn(folder.path, start);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  const auto lines = CheckedLines(ReadFile(Report()));
  ExpectSkeleton(lines);
  EXPECT_EQ(lines.size(), plainLines);
}

TEST_F(SeminarRun, ReplacesALongerReport) {
  std::string old;
  for (int i = 0; i < 5000; ++i) old += "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\r\n";
  ASSERT_TRUE(WriteFile(Report(), old));
  const ChildResult run = RunSeminarIn(folder.path);
  EXPECT_EQ(run.exitCode, 0);
  const std::string text = ReadFile(Report());
  EXPECT_EQ(text.find('X'), std::string::npos);
  ExpectSkeleton(CheckedLines(text));
}

// A report that cannot be created: the run goes on into the null device and then says so on
// standard error, with the system's error number as exit code.
TEST_F(SeminarRun, AFolderInPlaceOfTheReportIsReported) {
  ASSERT_EQ(mkdir(Report().c_str(), 0755), 0);
  const ChildResult run = RunSeminarIn(folder.path);
  EXPECT_EQ(run.exitCode, EISDIR);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "seminar: cannot create lect0101.txt: Is a directory\n");
  EXPECT_TRUE(std::filesystem::is_directory(Report()));
  EXPECT_TRUE(std::filesystem::is_empty(Report()));
}

TEST_F(SeminarRun, AReadOnlyReportIsLeftUntouchedAndReported) {
  const std::string old = "an older report\r\n";
  ASSERT_TRUE(WriteFile(Report(), old));
  ASSERT_EQ(chmod(Report().c_str(), 0444), 0);
  struct stat before {};
  ASSERT_EQ(stat(Report().c_str(), &before), 0);

  ProgramStart start;
  start.unprivileged = true;  // root would write it all the same
  const ChildResult run = RunSeminarIn(folder.path, start);
  EXPECT_EQ(run.exitCode, EACCES);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "seminar: cannot create lect0101.txt: Permission denied\n");

  struct stat after {};
  ASSERT_EQ(stat(Report().c_str(), &after), 0);
  EXPECT_EQ(ReadFile(Report()), old);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// The failed write stops the run with 101, and the position names the line of the program
// that made the write.
TEST_F(SeminarRun, AFullDiskStopsTheRunAtTheFailingWrite) {
  ASSERT_EQ(symlink("/dev/full", Report().c_str()), 0);
  const ChildResult run = RunSeminarIn(folder.path);
  EXPECT_EQ(run.exitCode, 101);
  EXPECT_TRUE(IsRuntimeErrorLine(run.out, 101)) << run.out;
  EXPECT_EQ(run.err, "");
  const std::string line = SourceLineAt(SEMINAR_PROGRAM, ErrorPosition(run.out));
  EXPECT_NE(line.find("driver/seminar.cpp:"), std::string::npos) << line;
}

// A FIFO cannot be locked or emptied; the whole report goes through it to its reader.
TEST_F(SeminarRun, AFifoInPlaceOfTheReportCarriesTheWholeReport) {
  ASSERT_EQ(mkfifo(Report().c_str(), 0644), 0);
  ProgramStart start;
  start.arguments = {REPORT_NAME};
  StartedProgram reader = StartProgram("cat", folder.path, start);
  const ChildResult run = RunSeminarIn(folder.path);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;  // else the reader may wait for ever
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  ExpectSkeleton(CheckedLines(WaitForProgram(reader).out));
}

TEST_F(SeminarRun, ABreakEndsTheRunWith255AndNoMessage) {
  ProgramStart start;
  start.breakPending = true;
  const ChildResult run = RunSeminarIn(folder.path, start);
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

// A run that finds its report locked by another run (here the test) waits for it and leaves
// the other's text in place until it holds the lock itself.
class RunWaitingForTheReport : public SeminarRun {
 protected:
  static constexpr const char* OTHER_TEXT = "the report of another run\r\n";

  void StartWaiting(const std::string& program, const ProgramStart& start) {
    ASSERT_TRUE(lock.held);
    ASSERT_TRUE(WriteFile(Report(), OTHER_TEXT));
    run = StartProgram(program, folder.path, start);
    ASSERT_TRUE(AwaitLockWait(run.pid)) << "the run does not wait for the report";
    EXPECT_EQ(ReadFile(Report()), OTHER_TEXT);
  }

  HeldFileLock lock{Report()};
  StartedProgram run;
};

TEST_F(RunWaitingForTheReport, WritesItsWholeReportOnceTheLockIsFree) {
  StartWaiting(SEMINAR_PROGRAM, {});
  lock.Release();
  const ChildResult result = WaitForProgram(run);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  ExpectSkeleton(CheckedLines(ReadFile(Report())));
}

TEST_F(RunWaitingForTheReport, EndsWith255AtABreak) {
  StartWaiting(SEMINAR_PROGRAM, {});
  ASSERT_EQ(kill(run.pid, SIGINT), 0);
  const ChildResult result = WaitForProgram(run);
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(Report()), OTHER_TEXT);
}

// The run is inside its guards: only the handler could turn the signal into a message.
TEST_F(RunWaitingForTheReport, EndsByASigfpeThatAnotherProcessSends) {
  ProgramStart start;
  start.arguments = {"--core=0", SEMINAR_PROGRAM};  // the default action would dump core
  StartWaiting("prlimit", start);
  ASSERT_EQ(kill(run.pid, SIGFPE), 0);
  const ChildResult result = WaitForProgram(run);
  EXPECT_EQ(result.signal, SIGFPE);
  EXPECT_EQ(result.exitCode, -1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(Report()), OTHER_TEXT);
}

}  // namespace
