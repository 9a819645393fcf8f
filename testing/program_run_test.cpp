#include "testing/program_run.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/runtime_error_checks.hpp"

namespace {

ChildResult Shell(const std::string& folder, const std::string& script, ProgramStart start = {}) {
  start.arguments.insert(start.arguments.begin(), {"-c", script, "sh"});
  return RunProgram("sh", folder, start);
}

TEST(RunProgram, CapturesExitCodeBothStreamsAndFeedsInputAndArguments) {
  ScratchFolder folder;
  ProgramStart start;
  start.arguments = {"one argument"};
  start.input = std::string(100000, 'x') + "\n";  // more than a pipe holds at once
  const ChildResult run = Shell(folder.path, R"(cat; printf '%s\n' "$1" >&2; exit 3)", start);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.out, start.input);
  EXPECT_EQ(run.err, "one argument\n");
}

TEST(RunProgram, RunsInTheGivenFolder) {
  ScratchFolder folder;
  EXPECT_EQ(Shell(folder.path, "pwd -P").out,
            std::filesystem::canonical(folder.path).string() + "\n");
}

TEST(RunProgram, ReportsTheSignalThatEndedTheChild) {
  ScratchFolder folder;
  const ChildResult run = Shell(folder.path, "kill -TERM $$");
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.signal, SIGTERM);
}

TEST(RunProgram, ReportsAProgramThatCannotBeStarted) {
  ScratchFolder folder;
  const ChildResult run = RunProgram(folder.File("no-such-program"), folder.path);
  EXPECT_EQ(run.exitCode, 127);
  EXPECT_NE(run.err.find("cannot execute"), std::string::npos) << run.err;
}

// The break must be both blocked and pending when the program starts: a process started that
// way (grep itself) has the SIGINT bit in SigBlk and in SigPnd or ShdPnd.
TEST(RunProgram, StartsWithTheBreakBlockedAndPending) {
  ScratchFolder folder;
  ProgramStart start;
  start.breakPending = true;
  start.arguments = {"-E", "^(SigBlk|SigPnd|ShdPnd):", "/proc/self/status"};
  const std::string status = RunProgram("grep", folder.path, start).out;
  auto mask = [&](const char* field) {
    const auto at = status.find(field);
    EXPECT_NE(at, std::string::npos) << field << " in " << status;
    return at == std::string::npos ? 0 : std::stoull(status.substr(at + 7), nullptr, 16);
  };
  const unsigned long long bit = 1ull << (SIGINT - 1);
  EXPECT_NE(mask("SigBlk:") & bit, 0u) << status;
  EXPECT_NE((mask("SigPnd:") | mask("ShdPnd:")) & bit, 0u) << status;
}

TEST(RunProgram, RunsUnprivilegedWhenAskedTo) {
  ScratchFolder folder;
  ProgramStart start;
  start.unprivileged = true;
  start.arguments = {"-u"};
  const ChildResult run = RunProgram("/usr/bin/id", folder.path, start);
  const std::string expected = RunningAsRoot() ? "65534\n" : std::to_string(geteuid()) + "\n";
  EXPECT_EQ(run.out, expected) << run.err;
}

TEST(RunProgram, StartsWithTheStreamsClosedThatItIsAskedTo) {
  ScratchFolder folder;
  ProgramStart start;
  start.closedStreams = {STDIN_FILENO, STDERR_FILENO};
  const ChildResult run =
      Shell(folder.path, "for fd in 0 1 2; do [ -e /proc/$$/fd/$fd ] && echo $fd; done", start);
  EXPECT_EQ(run.out, "1\n");
}

TEST(StartProgram, HoldsProgramsAtTheGateUntilItOpens) {
  ScratchFolder folder;
  StartGate gate;
  ProgramStart start;
  start.gate = &gate;
  start.arguments = {"-c", "echo $$ >> started", "sh"};
  std::vector<StartedProgram> runs;
  runs.reserve(3);
  for (int k = 0; k < 3; ++k) runs.push_back(StartProgram("sh", folder.path, start));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // ample time to start, if let
  EXPECT_FALSE(std::filesystem::exists(folder.File("started")));
  gate.Open();
  for (StartedProgram& run : runs) EXPECT_EQ(WaitForProgram(run).exitCode, 0);
  const std::string started = ReadFile(folder.File("started"));
  EXPECT_EQ(std::count(started.begin(), started.end(), '\n'), 3) << started;
}

TEST(StartProgram, AProgramNotWaitedForIsKilledAndReaped) {
  ScratchFolder folder;
  pid_t pid = -1;
  {
    ProgramStart start;
    start.arguments = {"100"};
    const StartedProgram run = StartProgram("sleep", folder.path, start);
    pid = run.pid;
    ASSERT_EQ(kill(pid, 0), 0);
  }
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST(RunInChild, CapturesWhatTheBodyLeaves) {
  const ChildResult run = RunInChild([] {
    std::printf("buffered text\n");  // flushed when the body returns
    std::fprintf(stderr, "on error\n");
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "buffered text\n");
  EXPECT_EQ(run.err, "on error\n");
  EXPECT_EQ(RunInChild([] { _exit(9); }).exitCode, 9);
}

TEST(RuntimeErrorChecks, RecogniseOnlyTheExactMessage) {
  EXPECT_TRUE(IsRuntimeErrorLine("Runtime error 101 at 0001:2ABC.\n", 101));
  EXPECT_FALSE(IsRuntimeErrorLine("Runtime error 101 at 0001:2ABC.\n", 100));
  EXPECT_FALSE(IsRuntimeErrorLine("Runtime error 101 at 0001:2abc.\n", 101));
  EXPECT_FALSE(IsRuntimeErrorLine("Runtime error 101 at 0001:2ABC.", 101));
  EXPECT_FALSE(IsRuntimeErrorLine("Runtime error 101 at 0001:2ABC.\n\n", 101));
  EXPECT_FALSE(IsRuntimeErrorLine("Runtime error 5 at 0001:2ABC.\n", 5));
  EXPECT_EQ(ErrorPosition("Runtime error 101 at 0001:2ABC.\n"), "0x00012ABC");
  EXPECT_EQ(ErrorPosition("no message"), "");
}

}  // namespace
