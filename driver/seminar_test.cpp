// The built program, run in a scratch folder, on either system: its silence, its exit codes and
// messages, where its report goes, and the whole report it leaves (read back line by line,
// headings included; the sections' values are the whole-report tests'). The system's own
// answers (error numbers, their words, the console's line end) come from
// testing/system_answers.hpp; what only one system can do to a run follows at the end.
#include "driver/seminar.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/file_lock.hpp"
#include "testing/program_run.hpp"
#include "testing/read_back.hpp"
#include "testing/system_answers.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/runtime_error_checks.hpp"
#endif

namespace fs = std::filesystem;

namespace {

std::size_t EntriesIn(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// ExpectWholeReport: `text` is one whole report: 263 lines of printable 7-bit ASCII, each
// ended by CR LF, the headings and the empty lines between the sections at their places, every
// line of the numeric sections in its columns.
void ExpectWholeReport(const std::string& text) {
  EXPECT_EQ(ReadBack::Of(text)->Fault(), "");
  EXPECT_EQ(text.size(), REPORT_BYTE_COUNT);
}

// ExpectSilentWholeRun: the run ended with 0, said nothing and left its whole report.
void ExpectSilentWholeRun(const ChildResult& run, const std::string& report) {
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  ExpectWholeReport(ReadFile(report));
}

// ExpectNotCreatedLine: `err` is the one line that says why the report was not created, with
// `words`, or where they are nullptr with some words of the system.
void ExpectNotCreatedLine(const std::string& err, const char* words) {
  const std::string start = "seminar: cannot create lect0101.txt: ";
  const std::string end = SYSTEM.consoleLineEnd;
  if (words != nullptr) {
    EXPECT_EQ(err, start + words + end);
    return;
  }
  EXPECT_TRUE(err.starts_with(start)) << err;
  EXPECT_TRUE(err.ends_with(end)) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  EXPECT_GT(err.size(), start.size() + end.size()) << err;
}

// What a path holds, to show that a run left it as it was.
struct PlaceState {
  fs::file_type type = fs::file_type::none;
  fs::perms permissions = fs::perms::none;
  fs::file_time_type written;
  std::string content;      // of a file
  std::size_t entries = 0;  // of a folder
};

PlaceState StateOf(const std::string& path) {
  PlaceState state;
  const fs::file_status status = fs::status(path);
  state.type = status.type();
  state.permissions = status.permissions();
  state.written = fs::last_write_time(path);
  if (state.type == fs::file_type::directory)
    state.entries = EntriesIn(path);
  else
    state.content = ReadFile(path);
  return state;
}

void ExpectUntouched(const std::string& path, const PlaceState& before) {
  const PlaceState after = StateOf(path);
  EXPECT_EQ(after.type, before.type);
  EXPECT_EQ(after.permissions, before.permissions);
  EXPECT_EQ(after.written, before.written);
  EXPECT_EQ(after.content, before.content);
  EXPECT_EQ(after.entries, before.entries);
}

class SeminarRun : public testing::Test {
 protected:
  ScratchFolder folder;
  std::string Report() const { return folder.File(REPORT_NAME); }
};

// ---- Runs that write the whole report -------------------------------------------------------

struct WholeRunCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;
  std::vector<int> closedStreams;  // 0, 1, 2: standard input, output, error
  std::string before;              // what the report's file held before; empty: no file
};

void PrintTo(const WholeRunCase& c, std::ostream* out) { *out << c.name; }

class WholeRun : public SeminarRun, public testing::WithParamInterface<WholeRunCase> {};

// The run leaves its whole report and nothing else in the folder, whatever it is given and
// whatever stood in its report's place; nothing of the older report stays.
TEST_P(WholeRun, LeavesTheWholeReportAndNothingElse) {
  const WholeRunCase& c = GetParam();
  if (!c.before.empty()) {
    ASSERT_TRUE(WriteFile(Report(), c.before));
  }
  ProgramStart start;
  start.arguments = c.arguments;
  start.input = c.input;
  start.closedStreams = c.closedStreams;
  const ChildResult run = RunSeminarIn(folder.path, start);
  ExpectSilentWholeRun(run, Report());
  EXPECT_EQ(ReadFile(Report()).find('X'), std::string::npos);
  EXPECT_EQ(EntriesIn(folder.path), 1u);
}

// The longer report is 5000 lines of X, some 270 kB.
std::string LongerReport() {
  std::string old;
  for (int i = 0; i < 5000; ++i) old += std::string(52, 'X') + "\r\n";
  return old;
}

// Without a standard stream (the shell's >&-, or on Windows no handle), what the run would
// write there is lost, and nothing takes its place, the report least of all: in the place of
// the output, the report would receive the run-time error message.
INSTANTIATE_TEST_SUITE_P(
    Runs, WholeRun,
    testing::Values(WholeRunCase{"Plain", {}, "", {}, ""},
                    WholeRunCase{"IgnoringArgumentsAndInput",
                                 {"--help", "-o", "/?", "other.txt"},
                                 "q\n\x03\r\n",
                                 {},
                                 ""},
                    WholeRunCase{"OverALongerReport", {}, "", {}, LongerReport()},
                    WholeRunCase{"WithoutStandardOutput", {}, "", {1}, ""},
                    WholeRunCase{"WithoutStandardError", {}, "", {2}, ""},
                    WholeRunCase{"WithoutAnyStandardStream", {}, "", {0, 1, 2}, ""}),
    [](const testing::TestParamInfo<WholeRunCase>& info) { return info.param.name; });

// ---- A report that cannot be created --------------------------------------------------------

// What cannot be the report, put in its place, and the system's answer to it.
struct Uncreatable {
  void (*make)(const std::string& report);
  int error;          // the exit code: the system's error number
  const char* words;  // nullptr: some words of the system
  bool unprivileged;  // root would write it all the same
};

void MakeFolder(const std::string& report) { ASSERT_TRUE(fs::create_directory(report)); }

void MakeReadOnlyReport(const std::string& report) {
  ASSERT_TRUE(WriteFile(report, "an older report\r\n"));
  fs::permissions(report, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

constexpr Uncreatable FOLDER{MakeFolder, SYSTEM.folderInPlaceError, SYSTEM.folderInPlaceWords,
                             false};
constexpr Uncreatable READ_ONLY_REPORT{MakeReadOnlyReport, SYSTEM.readOnlyError,
                                       SYSTEM.readOnlyWords, true};

struct UncreatableCase {
  const char* name;
  Uncreatable place;
  std::vector<int> closedStreams;  // 0, 1, 2: standard input, output, error
};

void PrintTo(const UncreatableCase& c, std::ostream* out) { *out << c.name; }

class UncreatableReport : public SeminarRun, public testing::WithParamInterface<UncreatableCase> {};

// The run goes on into the null device and then says so on standard error (where that is
// open), with the system's error number as exit code; what stands in the report's place is
// left as it was, and nothing else is left in the folder.
TEST_P(UncreatableReport, LeavesItsPlaceUntouchedAndEndsWithTheErrorNumber) {
  const UncreatableCase& c = GetParam();
  c.place.make(Report());
  if (c.place.unprivileged && !SYSTEM.unprivilegedRuns && std::ofstream(Report(), std::ios::app))
    GTEST_SKIP() << "this process may write a read-only file (Wine run by root ignores the "
                    "attribute); testing/windows_build_test.cpp runs the program as an "
                    "unprivileged user";
  const PlaceState before = StateOf(Report());

  ProgramStart start;
  start.unprivileged = c.place.unprivileged;
  start.closedStreams = c.closedStreams;
  const ChildResult run = RunSeminarIn(folder.path, start);
  EXPECT_EQ(run.exitCode, c.place.error);
  EXPECT_EQ(run.out, "");
  const bool errorClosed =
      std::find(c.closedStreams.begin(), c.closedStreams.end(), 2) != c.closedStreams.end();
  if (errorClosed) {
    EXPECT_EQ(run.err, "");
  } else {
    ExpectNotCreatedLine(run.err, c.place.words);
  }
  ExpectUntouched(Report(), before);
  EXPECT_EQ(EntriesIn(folder.path), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, UncreatableReport,
    testing::Values(UncreatableCase{"AFolder", FOLDER, {}},
                    UncreatableCase{"AReadOnlyReport", READ_ONLY_REPORT, {}},
                    UncreatableCase{"AFolderWithoutStandardOutput", FOLDER, {1}},
                    UncreatableCase{"AFolderWithoutStandardError", FOLDER, {2}},
                    UncreatableCase{"AFolderWithoutAnyStandardStream", FOLDER, {0, 1, 2}}),
    [](const testing::TestParamInfo<UncreatableCase>& info) { return info.param.name; });

// ---- Another run's lock ---------------------------------------------------------------------

// A run that finds its report locked by another run (here the test) waits for it and leaves
// the other's text in place until it holds the lock itself.
class RunWaitingForTheReport : public SeminarRun {
 protected:
  static constexpr const char* OTHER_TEXT = "the report of another run\r\n";

  void StartWaiting(const std::string& program, const ProgramStart& start) {
    ASSERT_TRUE(lock.held);
    ASSERT_TRUE(WriteFile(Report(), OTHER_TEXT));
    run = StartProgram(program, folder.path, start);
    if (!AwaitLockWait(run.pid)) {
      const ChildResult early = WaitForProgram(run);
      FAIL() << "the run does not wait for its report: exit code " << early.exitCode << "\n"
             << early.out << early.err << "report: " << ReadFile(Report());
    }
    EXPECT_EQ(ReadFile(Report()), OTHER_TEXT);
  }

  HeldFileLock lock{Report()};
  StartedProgram run;
};

TEST_F(RunWaitingForTheReport, WritesItsWholeReportOnceTheLockIsFree) {
  StartWaiting(SEMINAR_PROGRAM, {});
  lock.Release();
  ExpectSilentWholeRun(WaitForProgram(run), Report());
}

#ifndef _WIN32

// ---- What only a POSIX system does to a run -------------------------------------------------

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
  ExpectWholeReport(WaitForProgram(reader).out);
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
  start.arguments = {"--core=0"};  // the default action would dump core
  for (const std::string& word : ProgramCommand(SEMINAR_PROGRAM)) start.arguments.push_back(word);
  StartWaiting("prlimit", start);
  ASSERT_EQ(kill(run.pid, SIGFPE), 0);
  const ChildResult result = WaitForProgram(run);
  EXPECT_EQ(result.signal, SIGFPE);
  EXPECT_EQ(result.exitCode, -1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(Report()), OTHER_TEXT);
}

// A run that stops while its output is a pipe that nobody reads, and that is full, waits to give
// its message. Read at last, the pipe gets the whole message and the run its code.
TEST_F(SeminarRun, AStopHeldUpByAFullOutputGivesItsMessageOnceItIsRead) {
  ASSERT_EQ(symlink("/dev/full", Report().c_str()), 0);
  ProgramStart start;
  start.outputFull = true;
  StartedProgram run = StartProgram(SEMINAR_PROGRAM, folder.path, start);
  ASSERT_TRUE(AwaitWriteWait(run.pid, STDOUT_FILENO)) << "the stop does not wait for its output";
  const ChildResult result = WaitForProgram(run);
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_TRUE(IsRuntimeErrorLine(result.out, 101)) << result.out;
  EXPECT_EQ(result.err, "");
}

// A break or a request to end ends such a stop at once, with the run-time error's code: the
// run had already failed with it, and the message is lost as the console does not take it.
// The deadline is far beyond any run; only a stop that ignores the request passes it.
struct EndRequest {
  const char* name;
  int signal;
};

void PrintTo(const EndRequest& c, std::ostream* out) { *out << c.name; }

class HeldUpStop : public SeminarRun, public testing::WithParamInterface<EndRequest> {};

TEST_P(HeldUpStop, EndsAtARequestWithTheRunTimeErrorsCode) {
  ASSERT_EQ(symlink("/dev/full", Report().c_str()), 0);
  ProgramStart start;
  start.outputFull = true;
  StartedProgram run = StartProgram(SEMINAR_PROGRAM, folder.path, start);
  ASSERT_TRUE(AwaitWriteWait(run.pid, STDOUT_FILENO)) << "the stop does not wait for its output";
  ASSERT_EQ(kill(run.pid, GetParam().signal), 0);
  EXPECT_TRUE(AwaitEnd(run, std::chrono::seconds(5))) << "the stop goes on waiting";
  const ChildResult result = WaitForProgram(run);  // which reads the pipe, should it still wait
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Requests, HeldUpStop,
                         testing::Values(EndRequest{"Break", SIGINT},
                                         EndRequest{"Termination", SIGTERM},
                                         EndRequest{"Hangup", SIGHUP}, EndRequest{"Quit", SIGQUIT}),
                         [](const testing::TestParamInfo<EndRequest>& info) {
                           return info.param.name;
                         });

#else

// ---- What only Windows does to a run --------------------------------------------------------

// Another program holds the report open and shares it with nobody (as spreadsheet programs
// do): the run cannot open it, goes on into the null device and says so.
TEST_F(SeminarRun, AReportHeldByAnotherProgramIsReported) {
  constexpr int SHARING_VIOLATION = 32;  // ERROR_SHARING_VIOLATION
  ASSERT_TRUE(WriteFile(Report(), "held by another program\r\n"));
  const PlaceState before = StateOf(Report());
  HANDLE held = CreateFileA(Report().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const ChildResult run = RunSeminarIn(folder.path);
  CloseHandle(held);
  EXPECT_EQ(run.exitCode, SHARING_VIOLATION);
  EXPECT_EQ(run.out, "");
  ExpectNotCreatedLine(run.err, nullptr);
  ExpectUntouched(Report(), before);
}

#endif

}  // namespace
