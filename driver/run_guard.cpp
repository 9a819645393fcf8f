#include "driver/run_guard.hpp"

#include <fenv.h>
#include <link.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <string_view>

namespace {

// The load address of the program itself, taken once before any fault can happen.
std::uintptr_t LoadAddress = 0;

int FirstObject(struct dl_phdr_info* info, std::size_t, void* data) {
  *static_cast<std::uintptr_t*>(data) = info->dlpi_addr;
  return 1;  // the first object is the program
}

// The x87 status word's exception-summary bit: set when the fault came from an x87
// instruction, whose address the FPU kept.
constexpr unsigned short X87_ERROR_SUMMARY = 0x80;

void OnArithmeticFault(int, siginfo_t* info, void* context) {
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
  unsigned number = static_cast<unsigned>(code) % 1000;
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
  // Only async-signal-safe calls: this also runs inside the fault handler.
  char message[40];
  const auto address = reinterpret_cast<std::uintptr_t>(position);
  const int length = RuntimeErrorText(code, address - LoadAddress, message);
  ssize_t ignored = write(STDOUT_FILENO, message, static_cast<std::size_t>(length));
  (void)ignored;
  _exit(code);
}

void InstallRunGuards() {
  dl_iterate_phdr(FirstObject, &LoadAddress);

  struct sigaction fault {};
  fault.sa_sigaction = OnArithmeticFault;
  fault.sa_flags = SA_SIGINFO;
  sigemptyset(&fault.sa_mask);
  sigaction(SIGFPE, &fault, nullptr);

  struct sigaction brk {};
  brk.sa_handler = OnBreak;
  sigemptyset(&brk.sa_mask);
  sigaction(SIGINT, &brk, nullptr);
  // A break that arrived while it was blocked by the parent counts as soon as it is passed on.
  sigset_t breakSet;
  sigemptyset(&breakSet);
  sigaddset(&breakSet, SIGINT);
  sigprocmask(SIG_UNBLOCK, &breakSet, nullptr);

  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
}
