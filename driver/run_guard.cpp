#include "driver/run_guard.hpp"

#include <fenv.h>
#include <link.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

int FirstObject(struct dl_phdr_info* info, std::size_t, void* data) {
  *static_cast<std::uintptr_t*>(data) = info->dlpi_addr;
  return 1;  // the first object visited is the program itself
}

// The program's load address (0 when it is not position independent), taken at start-up:
// dl_iterate_phdr may not be called from a signal handler.
std::uintptr_t FindLoadAddress() {
  std::uintptr_t address = 0;
  dl_iterate_phdr(FirstObject, &address);
  return address;
}

const std::uintptr_t LoadAddress = FindLoadAddress();

// The x87 status word's error-summary bit: set while an unmasked x87 exception is pending,
// that is, when the trap came from an x87 instruction. The trap is then raised at the next x87
// instruction, but the FPU keeps the address of the one that faulted.
constexpr unsigned short X87_ERROR_SUMMARY = 0x80;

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

void OnArithmeticFault(int, siginfo_t* info, void* context) {
  // The processor's faults come with the positive FPE_ codes; kill, sigqueue and tgkill give
  // SI_USER, SI_QUEUE and SI_TKILL, zero or negative. A signal sent by a process is no fault of
  // the arithmetic.
  if (info->si_code <= 0) {
    EndBySignal();
    return;
  }
  int code = INVALID_OPERATION_ERROR;
  switch (info->si_code) {
    case FPE_INTDIV:
    case FPE_FLTDIV:
      code = DIVISION_BY_ZERO_ERROR;
      break;
    case FPE_INTOVF:
    case FPE_FLTOVF:
      code = OVERFLOW_ERROR;
      break;
    default:
      break;
  }
  const void* position = info->si_addr;
  const auto* machine = &static_cast<ucontext_t*>(context)->uc_mcontext;
  if (machine->fpregs != nullptr && (machine->fpregs->swd & X87_ERROR_SUMMARY) != 0)
    position = reinterpret_cast<const void*>(machine->fpregs->rip);
  RuntimeError(code, position);
}

void OnBreak(int) { _exit(BREAK_EXIT_CODE); }

void PutHex4(char* out, unsigned value) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  for (int i = 3; i >= 0; --i, value >>= 4) out[i] = HEX[value & 0xF];
}

}  // namespace

int RuntimeErrorText(int code, std::uintptr_t offset, char* out) {
  char* o = out;
  constexpr std::string_view LEAD = "Runtime error ";
  std::memcpy(o, LEAD.data(), LEAD.size());
  o += LEAD.size();
  const unsigned number = static_cast<unsigned>(code) % 1000;
  o[0] = static_cast<char>('0' + number / 100);
  o[1] = static_cast<char>('0' + number / 10 % 10);
  o[2] = static_cast<char>('0' + number % 10);
  o += 3;
  std::memcpy(o, " at ", 4);
  o += 4;
  PutHex4(o, static_cast<unsigned>(offset >> 16) & 0xFFFF);
  o[4] = ':';
  PutHex4(o + 5, static_cast<unsigned>(offset) & 0xFFFF);
  o += 9;
  *o++ = '.';
  *o++ = '\n';
  return static_cast<int>(o - out);
}

void RuntimeError(int code, const void* position) {
  // Only async-signal-safe calls: this also runs inside the fault handler. With every signal
  // blocked a break cannot cut the message short or change the exit code.
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, nullptr);

  char message[RUNTIME_ERROR_TEXT_CAPACITY];
  const auto address = reinterpret_cast<std::uintptr_t>(position);
  const int length = RuntimeErrorText(code, address - LoadAddress, message);
  for (int done = 0; done < length;) {
    const ssize_t written =
        write(STDOUT_FILENO, message + done, static_cast<std::size_t>(length - done));
    if (written > 0) {
      done += static_cast<int>(written);
    } else if (written < 0 && errno != EINTR) {
      break;  // nowhere to say it; the exit code still tells
    }
  }
  _exit(code);
}

void DeliverPendingFaults() { __asm__ volatile("fwait" ::: "memory"); }

void InstallRunGuards() {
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
  // A break that arrived while the parent had it blocked counts as soon as it is passed on.
  sigset_t breakSet;
  sigemptyset(&breakSet);
  sigaddset(&breakSet, SIGINT);
  sigprocmask(SIG_UNBLOCK, &breakSet, nullptr);

  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);

  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
}
