#include "report/run_guard.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

#include "testing/arithmetic_faults.hpp"
#include "testing/program_run.hpp"
#include "testing/runtime_error_checks.hpp"

namespace {

TEST(ArithmeticFault, StopsTheRunWithItsNumberAndPosition) {
  const std::string testProgram = TestProgramPath();
  for (const ArithmeticFaultCase& c : ARITHMETIC_FAULTS) {
    SCOPED_TRACE(c.name);
    const ChildResult run = RunInChild([&] {
      InstallRunGuards();
      c.fault();
      DeliverPendingFaults();
      _exit(0);
    });
    EXPECT_EQ(run.exitCode, c.code);
    EXPECT_TRUE(IsRuntimeErrorLine(run.out, c.code)) << run.out;
    EXPECT_EQ(run.err, "");
    if (c.inThisFile) {
      const std::string line = SourceLineAt(testProgram, ErrorPosition(run.out));
      EXPECT_NE(line.find("testing/arithmetic_faults.cpp:"), std::string::npos) << line;
    }
  }
}

TEST(ArithmeticFault, UnderflowAndInexactDoNotStop) {
  const ChildResult run = RunInChild([] {
    InstallRunGuards();
    QuietArithmetic();
    DeliverPendingFaults();
  });
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out, "");
}

// A runtime that starts the x87 unit at 53 bits would round every extended operation to
// double's mantissa.
TEST(ArithmeticPrecision, IsSetTo64BitsWhereverItStarted) {
  const ChildResult run = RunInChild([] {
    SetX87DoublePrecision();
    if (KeepsTheSixtyFourthBit()) _exit(3);  // the start at 53 bits did not take
    InstallRunGuards();
    _exit(KeepsTheSixtyFourthBit() ? 0 : 1);
  });
  EXPECT_EQ(run.exitCode, 0);
}

// A SIGFPE that another process sends is no fault of the run's arithmetic: the run ends by
// the signal, as it would without the handler, and says nothing.
struct SentSignal {
  const char* sender;
  int (*send)();
};

const SentSignal SENT_SIGNALS[] = {
    {"kill", [] { return kill(getpid(), SIGFPE); }},
    {"sigqueue", [] { return sigqueue(getpid(), SIGFPE, sigval{7}); }},
    {"tgkill", [] { return static_cast<int>(syscall(SYS_tgkill, getpid(), gettid(), SIGFPE)); }},
};

TEST(ArithmeticFault, ASignalSentByAProcessEndsTheRunByThatSignal) {
  for (const SentSignal& c : SENT_SIGNALS) {
    SCOPED_TRACE(c.sender);
    const ChildResult run = RunInChild([&] {
      const rlimit noCore{0, 0};  // the default action would dump core
      setrlimit(RLIMIT_CORE, &noCore);
      InstallRunGuards();
      if (c.send() != 0) _exit(1);
      _exit(0);
    });
    EXPECT_EQ(run.signal, SIGFPE);
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
}

TEST(Break, EndsTheRunWithExitCode255AndNoMessage) {
  const ChildResult run = RunInChild([] {
    InstallRunGuards();
    raise(SIGINT);
    _exit(0);
  });
  EXPECT_EQ(run.exitCode, BREAK_EXIT_CODE);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST(Break, AnIgnoredBreakStaysIgnored) {
  const ChildResult run = RunInChild([] {
    signal(SIGINT, SIG_IGN);
    InstallRunGuards();
    raise(SIGINT);
    _exit(0);
  });
  EXPECT_EQ(run.exitCode, 0);
}

struct MessageCase {
  int code;
  std::uintptr_t offset;
  const char* text;
};

TEST(RuntimeErrorText, HasThreeDigitsAndTwoHexGroups) {
  const MessageCase cases[] = {
      {5, 0, "Runtime error 005 at 0000:0000.\n"},
      {101, 0x12AB34CD, "Runtime error 101 at 12AB:34CD.\n"},
      {207, 0xABCDEF, "Runtime error 207 at 00AB:CDEF.\n"},
      {255, 0xFFFFFFFF, "Runtime error 255 at FFFF:FFFF.\n"},
  };
  for (const MessageCase& c : cases) {
    char out[RUNTIME_ERROR_TEXT_CAPACITY];
    const int length = RuntimeErrorText(c.code, c.offset, out);
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(length)), c.text);
  }
}

}  // namespace
