// The test support's runs of programs on either system, tried on the platform layer's test
// program (testing/platform_probe.cpp), and its checks of the run-time error message; the
// console's line end comes from testing/system_answers.hpp. What only a POSIX system offers
// (signals, the break, other users, closed streams seen in /proc, the gate, a full output pipe)
// is tried there on sh, grep and id.
#include "testing/program_run.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/runtime_error_checks.hpp"
#include "testing/system_answers.hpp"

#ifndef _WIN32
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#endif

namespace {

TEST(RunProgram, CapturesExitCodeBothStreamsAndFeedsInputAndArguments) {
  ScratchFolder folder;
  ProgramStart start;
  // Blanks, quotes and backslashes, before a quote and at the end, must reach it as they are.
  const std::string text = R"(one "quoted" a\\"b c:\dir\ end\)";
  start.arguments = {"echo", "3", text};
  start.input = std::string(100000, 'x');  // more than a pipe holds at once
  const ChildResult run = RunProgram(PLATFORM_PROBE, folder.path, start);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.out, start.input);
  EXPECT_EQ(run.err, text + SYSTEM.consoleLineEnd);
}

// The seeded seminar takes one decimal seed, 0 to 2^64 - 1; anything else is refused, a number
// out of range too, rather than taken for another seed.
TEST(SeededSeminar, RefusesEveryArgumentThatIsNoSeed) {
  const std::vector<std::vector<std::string>> refused = {
      {}, {""}, {"x"}, {"-1"}, {"+1"}, {"1x"}, {"18446744073709551616"}, {"1", "2"}};
  for (const auto& arguments : refused) {
    ScratchFolder folder;
    ProgramStart start;
    start.arguments = arguments;
    const ChildResult run = RunProgram(SEEDED_SEMINAR, folder.path, start);
    EXPECT_EQ(run.exitCode, 2) << (arguments.empty() ? "(none)" : arguments[0]);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.path) / "lect0101.txt"));
  }
  ScratchFolder folder;
  ProgramStart start;
  start.arguments = {"18446744073709551615"};
  EXPECT_EQ(RunProgram(SEEDED_SEMINAR, folder.path, start).exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder.path) / "lect0101.txt"));
}

TEST(RunProgram, PassesAnEmptyArgument) {
  ScratchFolder folder;
  ProgramStart start;
  start.arguments = {"echo", "0", ""};
  EXPECT_EQ(RunProgram(PLATFORM_PROBE, folder.path, start).err, SYSTEM.consoleLineEnd);
}

TEST(RunProgram, RunsInTheGivenFolder) {
  ScratchFolder folder;
  ProgramStart start;
  start.arguments = {"folder"};
  std::string out = RunProgram(PLATFORM_PROBE, folder.path, start).out;
  const std::string end = SYSTEM.consoleLineEnd;
  ASSERT_TRUE(out.ends_with(end)) << out;
  out.resize(out.size() - end.size());
  EXPECT_TRUE(std::filesystem::equivalent(out, folder.path)) << out << " " << folder.path;
}

TEST(RunProgram, ReportsAProgramThatCannotBeStarted) {
  ScratchFolder folder;
  const ChildResult run = RunProgram(folder.File("no-such-program.exe"), folder.path);
  EXPECT_EQ(run.exitCode, 127);
  EXPECT_NE(run.err.find("cannot execute"), std::string::npos) << run.err;
}

// Each call's body runs once, in its own process (on Windows a new run of this test), and sees
// what the test made before the call (its value, its scratch folder).
TEST(RunInChild, RunsEachBodyAloneWithWhatTheTestMadeBefore) {
  ScratchFolder folder;
  const std::string before = "computed before the call";
  const ChildResult first = RunInChild([&] {
    std::printf("%s\n", before.c_str());  // buffered, and written out when the body returns
    std::fprintf(stderr, "on error");
    WriteFile(folder.File("left by the child"), "x");
  });
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.out, before + "\n");  // binary on Windows too, as a POSIX child writes it
  EXPECT_EQ(first.err, "on error");
  EXPECT_EQ(ReadFile(folder.File("left by the child")), "x");

  ScratchFolder second;
  const ChildResult ended = RunInChild([&] {
    WriteFile(second.File("second"), "y");
    std::fflush(nullptr);
    std::_Exit(9);
  });
  EXPECT_EQ(ended.exitCode, 9);
  EXPECT_EQ(ended.out + ended.err, "");
  EXPECT_EQ(ReadFile(second.File("second")), "y");
  EXPECT_FALSE(std::filesystem::exists(folder.File("second")));
}

TEST(ScratchFolder, IsRemovedWithAReadOnlyFileInIt) {
  std::string path;
  {
    ScratchFolder folder;
    path = folder.path;
    ASSERT_TRUE(WriteFile(folder.File("kept.txt"), "x"));
    std::filesystem::permissions(folder.File("kept.txt"), std::filesystem::perms::owner_read);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(RuntimeErrorChecks, RecogniseOnlyTheExactMessage) {
  const std::string end = SYSTEM.consoleLineEnd;
  const std::string otherEnd = end == "\n" ? "\r\n" : "\n";
  const struct {
    std::string out;
    int code;
    bool recognised;
  } cases[] = {
      {"Runtime error 101 at 0001:2ABC." + end, 101, true},
      {"Runtime error 1816 at 0001:2ABC." + end, 1816, true},
      {"Runtime error 101 at 0001:2ABC." + end, 100, false},        // another code
      {"Runtime error 101 at 0001:2abc." + end, 101, false},        // lower-case digits
      {"Runtime error 101 at 0001:2ABC.", 101, false},              // no line end
      {"Runtime error 101 at 0001:2ABC." + end + end, 101, false},  // an empty line after it
      {"Runtime error 101 at 0001:2ABC." + otherEnd, 101, false},   // the other system's end
      {"Runtime error 5 at 0001:2ABC." + end, 5, false},            // fewer than three digits
  };
  for (const auto& c : cases) EXPECT_EQ(IsRuntimeErrorLine(c.out, c.code), c.recognised) << c.out;
  EXPECT_EQ(ErrorPosition("Runtime error 101 at 0001:2ABC." + end), "0x00012ABC");
  EXPECT_EQ(ErrorPosition("no message"), "");
}

#ifndef _WIN32

ChildResult Shell(const std::string& folder, const std::string& script, ProgramStart start = {}) {
  start.arguments.insert(start.arguments.begin(), {"-c", script, "sh"});
  return RunProgram("sh", folder, start);
}

TEST(RunProgram, ReportsTheSignalThatEndedTheChild) {
  ScratchFolder folder;
  const ChildResult run = Shell(folder.path, "kill -TERM $$");
  EXPECT_EQ(run.exitCode, -1);
  EXPECT_EQ(run.signal, SIGTERM);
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

// The program's write waits in the full pipe until the test reads it; its result holds only
// what the program wrote.
TEST(StartProgram, AFullOutputHoldsTheProgramsWritesUntilItIsRead) {
  ScratchFolder folder;
  ProgramStart start;
  start.outputFull = true;
  start.arguments = {"-c", "echo held; exit 4", "sh"};
  StartedProgram run = StartProgram("sh", folder.path, start);
  ASSERT_TRUE(AwaitWriteWait(run.pid, STDOUT_FILENO));
  EXPECT_FALSE(AwaitEnd(run, std::chrono::milliseconds(20)));
  const ChildResult result = WaitForProgram(run);
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(result.out, "held\n");
}

TEST(StartProgram, AwaitEndSeesTheEndAndLeavesTheResultToWaitForProgram) {
  ScratchFolder folder;
  ProgramStart start;
  start.arguments = {"-c", "echo gone; exit 5", "sh"};
  StartedProgram run = StartProgram("sh", folder.path, start);
  ASSERT_TRUE(AwaitEnd(run, std::chrono::seconds(30)));
  EXPECT_FALSE(AwaitWriteWait(run.pid, STDOUT_FILENO));  // it has ended
  const ChildResult result = WaitForProgram(run);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(result.out, "gone\n");
}

#endif

}  // namespace
