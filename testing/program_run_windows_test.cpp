// The Windows twin of the runs of programs, tried on the platform layer's test program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.hpp"
#include "testing/program_run.hpp"
#include "testing/runtime_error_checks.hpp"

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
  EXPECT_EQ(run.err, text + CONSOLE_LINE_END);
}

TEST(RunProgram, PassesAnEmptyArgument) {
  ScratchFolder folder;
  ProgramStart start;
  start.arguments = {"echo", "0", ""};
  EXPECT_EQ(RunProgram(PLATFORM_PROBE, folder.path, start).err, CONSOLE_LINE_END);
}

TEST(RunProgram, RunsInTheGivenFolder) {
  ScratchFolder folder;
  ProgramStart start;
  start.arguments = {"folder"};
  std::string out = RunProgram(PLATFORM_PROBE, folder.path, start).out;
  ASSERT_TRUE(out.ends_with(CONSOLE_LINE_END)) << out;
  out.resize(out.size() - std::string_view(CONSOLE_LINE_END).size());
  EXPECT_TRUE(std::filesystem::equivalent(out, folder.path)) << out << " " << folder.path;
}

TEST(RunProgram, ReportsAProgramThatCannotBeStarted) {
  ScratchFolder folder;
  const ChildResult run = RunProgram(folder.File("no-such-program.exe"), folder.path);
  EXPECT_EQ(run.exitCode, 127);
  EXPECT_NE(run.err.find("cannot execute"), std::string::npos) << run.err;
}

// The child is a new run of this test: each call's body runs once, in its own process, and
// sees what the test made before the call (its value, its scratch folder).
TEST(RunInChild, RunsEachBodyAloneWithWhatTheTestMadeBefore) {
  ScratchFolder folder;
  const std::string before = "computed before the call";
  const ChildResult first = RunInChild([&] {
    std::printf("%s\n", before.c_str());  // binary, as a POSIX child writes it
    std::fprintf(stderr, "on error");
    WriteFile(folder.File("left by the child"), "x");
  });
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.out, before + "\n");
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
  const std::string end = CONSOLE_LINE_END;
  EXPECT_TRUE(IsRuntimeErrorLine("Runtime error 101 at 0001:2ABC." + end, 101));
  EXPECT_TRUE(IsRuntimeErrorLine("Runtime error 1816 at 0001:2ABC." + end, 1816));
  EXPECT_FALSE(IsRuntimeErrorLine("Runtime error 101 at 0001:2ABC.\n\n", 101));
  EXPECT_FALSE(IsRuntimeErrorLine("Runtime error 101 at 0001:2ABC.", 101));
  EXPECT_EQ(ErrorPosition("Runtime error 101 at 0001:2ABC." + end), "0x00012ABC");
}

}  // namespace
