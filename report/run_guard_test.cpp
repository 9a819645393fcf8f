#include "report/run_guard.hpp"

#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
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
      const std::string line = FaultSourceLine(testProgram, ErrorPosition(run.out));
      EXPECT_TRUE(NamesLine(line, "testing/arithmetic_faults.cpp", c.line)) << line;
    }
  }
}

// A parent may start the run with SIGFPE blocked (the mask passes through exec); the kernel
// ends a process whose trap's signal is blocked at once, by the signal, so the guards must
// unblock it.
TEST(ArithmeticFault, StopsTheRunAlsoWhenTheParentBlockedTheSignal) {
  for (const ArithmeticFaultCase& c : ARITHMETIC_FAULTS) {
    SCOPED_TRACE(c.name);
    const ChildResult run = RunInChild([&] {
      const rlimit noCore{0, 0};  // the failure would dump core
      setrlimit(RLIMIT_CORE, &noCore);
      sigset_t fpe;
      sigemptyset(&fpe);
      sigaddset(&fpe, SIGFPE);
      sigprocmask(SIG_BLOCK, &fpe, nullptr);
      InstallRunGuards();
      c.fault();
      DeliverPendingFaults();
      _exit(0);
    });
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, c.code);
    EXPECT_TRUE(IsRuntimeErrorLine(run.out, c.code)) << run.out;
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

#if defined(__x86_64__)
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
#endif

// A SIGFPE that another process sends is no fault of the run's arithmetic: the run ends by
// the signal, as it would without the handler, and says nothing. Nor is one with the kernel's
// own code SI_KERNEL, which a tracer's injected signal has (strace -e inject=...:signal=SIGFPE);
// a process may give itself any code.
struct SentSignal {
  const char* sender;
  int (*send)();
};

int SendWithCode(int code) {
  siginfo_t info{};
  info.si_signo = SIGFPE;
  info.si_code = code;
  return static_cast<int>(syscall(SYS_rt_sigqueueinfo, getpid(), SIGFPE, &info));
}

const SentSignal SENT_SIGNALS[] = {
    {"kill", [] { return kill(getpid(), SIGFPE); }},
    {"sigqueue", [] { return sigqueue(getpid(), SIGFPE, sigval{7}); }},
    {"tgkill", [] { return static_cast<int>(syscall(SYS_tgkill, getpid(), gettid(), SIGFPE)); }},
    {"the kernel's own code, as a tracer injects it", [] { return SendWithCode(SI_KERNEL); }},
    {"a positive code of no arithmetic fault", [] { return SendWithCode(100); }},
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

// The architecture of this process's system calls, which the filter below checks first.
#if defined(__x86_64__)
constexpr unsigned SYSTEM_CALL_ARCHITECTURE = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned SYSTEM_CALL_ARCHITECTURE = AUDIT_ARCH_AARCH64;
#endif

// AnswerWritesOnStandardOutputWithZero: from here on the kernel answers every write on
// standard output with 0, as a device or a file system that takes no byte does: a seccomp
// filter returns "errno" 0 for them without making the call. False when it cannot be installed.
bool AnswerWritesOnStandardOutputWithZero() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYSTEM_CALL_ARCHITECTURE, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_write, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),  // the descriptor
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, STDOUT_FILENO, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A console that takes nothing loses the message, and the run still ends with its code. A
// stop that tried for ever would spin: the hard CPU limit then ends the child by SIGKILL.
TEST(RuntimeError, EndsTheRunWhenTheConsoleTakesNothing) {
  constexpr int NO_FILTER = 3;
  const ChildResult run = RunInChild([] {
    const rlimit cpu{2, 2};
    setrlimit(RLIMIT_CPU, &cpu);
    InstallRunGuards();
    if (!AnswerWritesOnStandardOutputWithZero()) _exit(NO_FILTER);
    RuntimeError(INVALID_OPERATION_ERROR, CALL_SITE);
  });
  ASSERT_NE(run.exitCode, NO_FILTER) << "no seccomp filter here";
  EXPECT_EQ(run.signal, 0) << "the stop went on trying to write";
  EXPECT_EQ(run.exitCode, INVALID_OPERATION_ERROR);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

// A break or a request to end that comes while the stop gives its message to a console that
// takes it changes nothing: here it is already pending when the stop begins.
TEST(RuntimeError, AnEndRequestDuringTheStopNeitherCutsTheMessageNorChangesTheCode) {
  for (const int request : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(request);
    const ChildResult run = RunInChild([&] {
      InstallRunGuards();
      sigset_t held;
      sigemptyset(&held);
      sigaddset(&held, request);
      sigprocmask(SIG_BLOCK, &held, nullptr);
      raise(request);
      RuntimeError(INVALID_OPERATION_ERROR, CALL_SITE);
    });
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, INVALID_OPERATION_ERROR);
    EXPECT_TRUE(IsRuntimeErrorLine(run.out, INVALID_OPERATION_ERROR)) << run.out;
  }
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
