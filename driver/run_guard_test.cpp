#include "driver/run_guard.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "driver/extended.hpp"
#include "testing/program_run.hpp"
#include "testing/runtime_error_checks.hpp"

namespace {

// volatile keeps every operation for run time. Each fault sits in a function of its own in
// this file, so that the position of the message must name this file.
volatile Real wideZero = 0, wideOne = 1, wideMinusOne = -1, wideBig = LDBL_MAX, wideTiny = LDBL_MIN;
volatile Real wideResult;
volatile double narrowZero = 0, narrowOne = 1, narrowMinusOne = -1, narrowBig = DBL_MAX,
                narrowTiny = DBL_MIN;
volatile double narrowResult;

[[gnu::noinline]] void X87DivisionByZero() { wideResult = wideOne / wideZero; }
[[gnu::noinline]] void X87Overflow() { wideResult = wideBig * wideBig; }
[[gnu::noinline]] void X87ZeroByZero() { wideResult = wideZero / wideZero; }
[[gnu::noinline]] void X87SquareRootOfMinusOne() { wideResult = std::sqrt(wideMinusOne); }
[[gnu::noinline]] void SseDivisionByZero() { narrowResult = narrowOne / narrowZero; }
[[gnu::noinline]] void SseOverflow() { narrowResult = narrowBig * narrowBig; }
[[gnu::noinline]] void SseZeroByZero() { narrowResult = narrowZero / narrowZero; }
[[gnu::noinline]] void SseSquareRootOfMinusOne() { narrowResult = std::sqrt(narrowMinusOne); }
// The x87 store to a double overflows; no x87 instruction follows here, so the fault is still
// pending when the function returns.
[[gnu::noinline]] void X87NarrowingOverflow() { narrowResult = static_cast<double>(wideBig); }

struct FaultCase {
  const char* what;
  void (*fault)();
  int code;
  bool inThisFile;  // the faulting instruction is here, not inside the maths library
};

const FaultCase FAULTS[] = {
    {"x87 1/0", X87DivisionByZero, DIVISION_BY_ZERO_ERROR, true},
    {"x87 overflow", X87Overflow, OVERFLOW_ERROR, true},
    {"x87 0/0", X87ZeroByZero, INVALID_OPERATION_ERROR, true},
    // An unoptimised build calls sqrtl, which faults inside the library.
    {"x87 sqrt(-1)", X87SquareRootOfMinusOne, INVALID_OPERATION_ERROR, false},
    {"SSE 1/0", SseDivisionByZero, DIVISION_BY_ZERO_ERROR, true},
    {"SSE overflow", SseOverflow, OVERFLOW_ERROR, true},
    {"SSE 0/0", SseZeroByZero, INVALID_OPERATION_ERROR, true},
    {"SSE sqrt(-1)", SseSquareRootOfMinusOne, INVALID_OPERATION_ERROR, false},
    {"x87 fault pending at the end", X87NarrowingOverflow, OVERFLOW_ERROR, true},
};

TEST(ArithmeticFault, StopsTheRunWithItsNumberAndPosition) {
  const std::string testProgram = TestProgramPath();
  for (const FaultCase& c : FAULTS) {
    SCOPED_TRACE(c.what);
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
      EXPECT_NE(line.find("driver/run_guard_test.cpp:"), std::string::npos) << line;
    }
  }
}

TEST(ArithmeticFault, UnderflowAndInexactDoNotStop) {
  const ChildResult run = RunInChild([] {
    InstallRunGuards();
    wideResult = wideTiny * wideTiny;  // underflows to zero
    wideResult = wideTiny / 3;         // a denormal
    wideResult = wideOne / 3;
    narrowResult = narrowTiny * narrowTiny;
    narrowResult = narrowOne / 3;
    narrowResult = static_cast<double>(wideTiny);  // the x87 store underflows
    DeliverPendingFaults();
  });
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out, "");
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
