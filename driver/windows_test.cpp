// The driver on Windows: the report file where it cannot be created, and the built program run
// in a scratch folder. Error numbers are those of GetLastError: 5 access denied, 3 path not
// found, 32 sharing violation.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/seminar.hpp"
#include "report/report.hpp"
#include "testing/file_lock.hpp"
#include "testing/program_run.hpp"
#include "testing/report_capture.hpp"
#include "testing/report_reading.hpp"

namespace {

constexpr int ACCESS_DENIED = 5;
constexpr int PATH_NOT_FOUND = 3;
constexpr int SHARING_VIOLATION = 32;

const std::string NOT_CREATED = "seminar: cannot create lect0101.txt: ";

// ExpectOneLineSaying: `err` is one line, ended by CR LF, that starts with `start` and goes on
// with some words of the system.
void ExpectOneLineSaying(const std::string& err, const std::string& start) {
  EXPECT_TRUE(err.starts_with(start)) << err;
  EXPECT_TRUE(err.ends_with("\r\n")) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  EXPECT_GT(err.size(), start.size() + 2) << err;
}

TEST(OpenReport, FallsBackToTheNullDeviceAndKeepsTheReason) {
  ScratchFolder folder;
  const struct {
    const char* what;
    std::string name;
    int error;
  } cases[] = {
      {"a folder", folder.path, ACCESS_DENIED},
      {"in a missing folder", folder.File("missing\\report.txt"), PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenReport(c.name);
    EXPECT_EQ(ReportCreationError(), c.error);
    WriteStr(std::string(1000, 'x'), 0);
    WriteLine();
    CloseReport();
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

// Binary mode: a line end is CR LF exactly once, and nothing marks the end of the file.
TEST(OpenReport, WritesEveryByteAsGiven) {
  std::string all;
  for (int c = 1; c < 128; ++c) all += static_cast<char>(c);
  EXPECT_EQ(CaptureReportText([&] {
              WriteStr(all, 0);
              WriteLine();
            }),
            all + "\r\n");
}

class SeminarRun : public testing::Test {
 protected:
  ScratchFolder folder;
  std::string Report() const { return folder.File(REPORT_NAME); }
};

TEST_F(SeminarRun, WritesTheWholeReportSilently) {
  const ChildResult run = RunSeminarIn(folder.path);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadReport(ReadFile(Report())).faults, std::vector<std::string>{});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
}

TEST_F(SeminarRun, IgnoresArgumentsAndInput) {
  ProgramStart start;
  start.arguments = {"--help", "/?", "other.txt"};
  start.input = "q\r\n\x03\r\n";
  const ChildResult run = RunSeminarIn(folder.path, start);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadReport(ReadFile(Report())).faults, std::vector<std::string>{});
}

TEST_F(SeminarRun, ReplacesALongerReport) {
  ASSERT_TRUE(WriteFile(Report(), std::string(100000, 'X')));
  const ChildResult run = RunSeminarIn(folder.path);
  EXPECT_EQ(run.exitCode, 0);
  const std::string text = ReadFile(Report());
  EXPECT_EQ(text.find('X'), std::string::npos);
  EXPECT_EQ(text.size(), REPORT_BYTE_COUNT);
}

TEST_F(SeminarRun, AFolderInPlaceOfTheReportIsReported) {
  ASSERT_TRUE(std::filesystem::create_directory(Report()));
  const ChildResult run = RunSeminarIn(folder.path);
  EXPECT_EQ(run.exitCode, ACCESS_DENIED);
  EXPECT_EQ(run.out, "");
  ExpectOneLineSaying(run.err, NOT_CREATED);
  EXPECT_TRUE(std::filesystem::is_empty(Report()));
}

TEST_F(SeminarRun, AReadOnlyReportIsLeftUntouchedAndReported) {
  const std::string old = "an older report\r\n";
  ASSERT_TRUE(WriteFile(Report(), old));
  std::filesystem::permissions(Report(), std::filesystem::perms::owner_read |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
  if (std::ofstream(Report(), std::ios::app))
    GTEST_SKIP()
        << "this process may write a read-only file (Wine run by root ignores the "
           "attribute); platform/windows_build_test.cpp runs the program as an unprivileged user";
  const auto before = std::filesystem::last_write_time(Report());

  const ChildResult run = RunSeminarIn(folder.path);
  EXPECT_EQ(run.exitCode, ACCESS_DENIED);
  EXPECT_EQ(run.out, "");
  ExpectOneLineSaying(run.err, NOT_CREATED);
  EXPECT_EQ(ReadFile(Report()), old);
  EXPECT_EQ(std::filesystem::last_write_time(Report()), before);
}

// Another program holds the report open and shares it with nobody (as spreadsheet programs
// do): the run cannot open it, goes on into the null device and says so.
TEST_F(SeminarRun, AReportHeldByAnotherProgramIsReported) {
  const std::string old = "held by another program\r\n";
  ASSERT_TRUE(WriteFile(Report(), old));
  HANDLE held = CreateFileA(Report().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const ChildResult run = RunSeminarIn(folder.path);
  CloseHandle(held);
  EXPECT_EQ(run.exitCode, SHARING_VIOLATION);
  EXPECT_EQ(run.out, "");
  ExpectOneLineSaying(run.err, NOT_CREATED);
  EXPECT_EQ(ReadFile(Report()), old);
}

// Started without any standard handle, as a program started from a service may be: the run
// writes its report; the message it would give is simply lost.
TEST_F(SeminarRun, WithoutStandardHandlesWritesTheReportOrLosesTheMessage) {
  ProgramStart start;
  start.closedStreams = {0, 1, 2};
  ChildResult run = RunSeminarIn(folder.path, start);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadReport(ReadFile(Report())).faults, std::vector<std::string>{});

  ScratchFolder other;
  ASSERT_TRUE(std::filesystem::create_directory(other.File(REPORT_NAME)));
  run = RunSeminarIn(other.path, start);
  EXPECT_EQ(run.exitCode, ACCESS_DENIED);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(std::filesystem::is_empty(other.File(REPORT_NAME)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other.path), {}), 1);
}

// A run that finds its report locked by another run (here the test) waits for it and leaves
// the other's text in place until it holds the lock itself; the lock binds no reader.
TEST_F(SeminarRun, WaitsForTheLockOfAnotherRunAndThenWritesItsWholeReport) {
  const std::string otherText = "the report of another run\r\n";
  HeldFileLock lock(Report());
  ASSERT_TRUE(lock.held);
  ASSERT_TRUE(WriteFile(Report(), otherText));
  StartedProgram run = StartProgram(SEMINAR_PROGRAM, folder.path);
  if (!AwaitLockWait(run.pid)) {
    const ChildResult early = WaitForProgram(run);
    FAIL() << "the run does not wait for its report: exit code " << early.exitCode << "\n"
           << early.out << early.err << "report: " << ReadFile(Report());
  }
  EXPECT_EQ(ReadFile(Report()), otherText);
  lock.Release();
  const ChildResult result = WaitForProgram(run);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadReport(ReadFile(Report())).faults, std::vector<std::string>{});
}

}  // namespace
