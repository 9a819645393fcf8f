// The platform layer on POSIX systems (Linux with glibc), on x86-64 and on other processors
// (ARM64); the x87 and SSE units are set and asked only on x86-64.
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "platform/descriptors.hpp"
#include "platform/platform.hpp"

#if defined(__x86_64__)
#include "platform/floating_point.hpp"
#endif

namespace {

constexpr const char* NULL_DEVICE = "/dev/null";

int FirstObject(struct dl_phdr_info* info, std::size_t, void* data) {
  *static_cast<std::uintptr_t*>(data) = info->dlpi_addr;
  return 1;  // the first object visited is the program itself
}

// Taken at start-up: dl_iterate_phdr may not be called from a signal handler.
std::uintptr_t FindLoadAddress() {
  std::uintptr_t address = 0;
  dl_iterate_phdr(FirstObject, &address);
  return address;
}

const std::uintptr_t LoadAddress = FindLoadAddress();

RealFaultHandler FaultHandler = nullptr;

#if defined(__x86_64__)
// The x87 status word's error-summary bit: set while an unmasked x87 exception is pending,
// that is, when the trap came from an x87 instruction. The trap is then raised at the next x87
// instruction, but the FPU keeps the address of the one that faulted.
constexpr unsigned short X87_ERROR_SUMMARY = 0x80;
#endif

// Ends the process by SIGFPE as if no handler had been installed.
void EndBySignal() {
  signal(SIGFPE, SIG_DFL);
  raise(SIGFPE);
  // Blocked while the handler runs; unblocked, it takes its default action at once.
  sigset_t fpe;
  sigemptyset(&fpe);
  sigaddset(&fpe, SIGFPE);
  sigprocmask(SIG_UNBLOCK, &fpe, nullptr);
}

// Whether `code`, the si_code of a SIGFPE, is one of the kernel's codes of an arithmetic fault
// of the process. kill, sigqueue and tgkill give SI_USER, SI_QUEUE and SI_TKILL, and a signal
// that a tracer injects or the kernel raises for no fault of the arithmetic gives SI_KERNEL:
// none of them is a trap.
bool IsArithmeticFaultCode(int code) {
  switch (code) {
    case FPE_INTDIV:
    case FPE_INTOVF:
    case FPE_FLTDIV:
    case FPE_FLTOVF:
    case FPE_FLTUND:
    case FPE_FLTRES:
    case FPE_FLTINV:
    case FPE_FLTSUB:
#ifdef FPE_FLTUNK
    case FPE_FLTUNK:
#endif
#ifdef FPE_CONDTRAP
    case FPE_CONDTRAP:
#endif
      return true;
    default:
      return false;
  }
}

void OnArithmeticFault(int, siginfo_t* info, void* context) {
  if (!IsArithmeticFaultCode(info->si_code)) {
    EndBySignal();
    return;
  }
  RealFault fault = RealFault::INVALID_OPERATION;
  switch (info->si_code) {
    case FPE_INTDIV:
    case FPE_FLTDIV:
      fault = RealFault::DIVISION_BY_ZERO;
      break;
    case FPE_INTOVF:
    case FPE_FLTOVF:
      fault = RealFault::RESULT_OVERFLOW;
      break;
    default:
      break;
  }
  const void* position = info->si_addr;
#if defined(__x86_64__)
  const auto* machine = &static_cast<ucontext_t*>(context)->uc_mcontext;
  if (machine->fpregs != nullptr && (machine->fpregs->swd & X87_ERROR_SUMMARY) != 0)
    position = reinterpret_cast<const void*>(machine->fpregs->rip);
#else
  static_cast<void>(context);
#endif
  FaultHandler(fault, position);
}

void OnBreak(int) { _exit(BREAK_EXIT_CODE); }

// The requests to end a process: the terminal's hangup, the break, the quit key and the
// termination that kill and the system send.
constexpr int END_REQUESTS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// Set by a request to end that comes during a stop.
volatile sig_atomic_t EndRequested = 0;

void OnEndRequestDuringStop(int) { EndRequested = 1; }

// Whether a write to `fd` goes through or fails at once rather than wait: a file, a pipe or a
// terminal with room; a stream that is closed or whose reader is gone.
bool TakesAWriteNow(int fd) {
  pollfd stream{fd, POLLOUT, 0};
  return poll(&stream, 1, 0) > 0;
}

bool IsClosed(int fd) { return fcntl(fd, F_GETFD) < 0 && errno == EBADF; }

// Puts the open descriptor `from` in the place of `to`.
void MoveDescriptor(int from, int to) {
  if (from == to) return;
  dup2(from, to);
  close(from);
}

// Gives the closed standard descriptor `fd` its stand-in: the null device, or else the fitting
// end of a pipe whose other end is closed at once. Returns 0 or the error number of the pipe.
int FillStandardDescriptor(int fd) {
  const bool input = fd == STDIN_FILENO;
  const int device = open(NULL_DEVICE, input ? O_RDONLY : O_WRONLY);
  if (device >= 0) {
    MoveDescriptor(device, fd);
    return 0;
  }
  int ends[2];
  if (pipe(ends) != 0) return errno;
  const int kept = input ? ends[0] : ends[1];
  const int dropped = input ? ends[1] : ends[0];
  if (dropped != fd) close(dropped);  // when it is fd, the move below replaces it
  MoveDescriptor(kept, fd);
  return 0;
}

}  // namespace

int MakeStandardStreamsValid() {
  // In this order each closed descriptor is the lowest free one when it is filled, so a stand-in
  // never takes the place of a later standard descriptor for good.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (!IsClosed(fd)) continue;
    if (const int error = FillStandardDescriptor(fd); error != 0) return error;
  }
  return 0;
}

void LockReport(int fd) {
  // A POSIX record lock over the whole file; the kernel drops it when the descriptor is closed,
  // also when the run is stopped. The break and the fault handler end the process from within
  // the wait; any other interruption waits again. A file system that keeps no locks (ENOLCK,
  // EOPNOTSUPP) fails here; the run goes on without the lock rather than stop, and its report
  // is still whole when no other run shares the file.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;  // to the end, wherever it comes to be
  while (fcntl(fd, F_SETLKW, &whole) != 0 && errno == EINTR) {
  }
}

OpenOutcome OpenNullDevice() {
  const int fd = open(NULL_DEVICE, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return {NO_FILE, errno};
  return {fd, 0};
}

bool ConsoleGivesUp(int fd) {
  // A request to end that came during a stop gives up what the stream does not take at once;
  // one that comes while the write waits cuts the write short (EINTR), and the same holds.
  return EndRequested != 0 && !TakesAWriteNow(fd);
}

std::uintptr_t ImageBase() { return LoadAddress; }

void InstallPlatformGuards(RealFaultHandler onFault) {
  FaultHandler = onFault;
  struct sigaction fault {};
  fault.sa_sigaction = OnArithmeticFault;
  fault.sa_flags = SA_SIGINFO;
  sigfillset(&fault.sa_mask);
  sigaction(SIGFPE, &fault, nullptr);

  // A shell that starts the run in the background without job control sets the break to be
  // ignored; the run keeps it so, as every program that catches the break does.
  struct sigaction inherited {};
  sigaction(SIGINT, nullptr, &inherited);
  if (inherited.sa_handler != SIG_IGN) {
    struct sigaction brk {};
    brk.sa_handler = OnBreak;
    sigemptyset(&brk.sa_mask);
    sigaction(SIGINT, &brk, nullptr);
  }
  // A break that arrived while the parent had it blocked counts as soon as it is passed on. A
  // trap whose signal the parent left blocked would end the process by the signal at once: the
  // kernel does not hold back a fault.
  sigset_t guarded;
  sigemptyset(&guarded);
  sigaddset(&guarded, SIGINT);
  sigaddset(&guarded, SIGFPE);
  sigprocmask(SIG_UNBLOCK, &guarded, nullptr);

  // A refused write comes back as EPIPE or EFBIG instead of ending the process.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);

#if defined(__x86_64__)
  ArmFloatingPointTraps();
#endif
}

void BeginStop(int) {  // the caller ends the process with the code, here as at any stop
  // With every signal blocked a break cannot cut the message short or change the exit code.
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, nullptr);
  // But a console that does not take the message would hold the stop for ever: the requests to
  // end only mark it, and WriteToConsole gives up when the stream does not take the rest at
  // once. Without SA_RESTART, one that comes while the write waits cuts the write short. A
  // request that the parent set to be ignored stays ignored.
  struct sigaction mark {};
  mark.sa_handler = OnEndRequestDuringStop;
  sigfillset(&mark.sa_mask);
  sigset_t requests;
  sigemptyset(&requests);
  for (const int request : END_REQUESTS) {
    struct sigaction current {};
    sigaction(request, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;
    sigaction(request, &mark, nullptr);
    sigaddset(&requests, request);
  }
  sigprocmask(SIG_UNBLOCK, &requests, nullptr);
}

void EndProcess(int code) { _exit(code); }
