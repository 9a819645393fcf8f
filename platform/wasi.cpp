// The platform layer on WASI (preview 1): WebAssembly run by a host, Node's WASI or the page's
// shim, that gives the program its arguments, its standard streams and one preopened folder,
// the current one, and nothing else of a system: no signals, no record locks, no null device,
// no code addresses, no floating-point traps.
#include <cstdint>
#include <cstdlib>

#include "platform/descriptors.hpp"
#include "platform/platform.hpp"

int MakeStandardStreamsValid() {
  // The host opens the standard streams, and WASI cannot put a stand-in in a closed one's place
  // (it has no dup2). The page's shim gives every new file the next descriptor after all that
  // it holds, the preopened folder being 3, so the report cannot take a standard stream's place
  // there; what the run says on a closed stream is lost (WriteToConsole).
  return 0;
}

void LockReport(int) {
  // WASI has no record locks (fcntl has no F_SETLKW): each run has a folder of its own, the page
  // a new one in memory for every run, so no other run can be writing the same report.
}

// WASI has no null device: its stand-in takes every write and sends it nowhere.
OpenOutcome OpenNullDevice() { return {DISCARD, 0}; }

// No signal can end the run: what the console does not take is lost (a write that fails or
// takes nothing), never waited for.
bool ConsoleGivesUp(int) { return false; }

// WebAssembly code has no addresses: a function pointer is an index into a table, and no
// instruction's place can be taken at run time. The positions of faults are null here
// (CALL_SITE, REAL_FAULT_CALL_SITE), against a base of 0.
std::uintptr_t ImageBase() { return 0; }

void InstallPlatformGuards(RealFaultHandler) {
  // Nothing to arm: WebAssembly's floating point never traps (a division by zero gives an
  // infinity, an invalid operation a NaN) and has no precision or rounding modes to set. Real
  // is the software kind here, which finds its own faults and sends them to the run guard
  // through its hook (real/real_fault.hpp). An integer division by zero is a trap of the
  // WebAssembly machine: it ends the module at once and the host reports it; no handler runs.
  // A break request never reaches a WASI program, which has no signals: the host ends it.
}

// No signal can end the run first: nothing to block.
void BeginStop(int) {}

void EndProcess(int code) { std::_Exit(code); }

// A build with the stack protector (-fstack-protector) calls these, which wasi-libc does not
// have: a canary that is not zero (a zeroed stack would pass with zero), and an end that says
// what happened and stops the module.
extern "C" {
std::uintptr_t __stack_chk_guard = 0x2F8C1A9Du;  // NOLINT: the compiler's name

[[noreturn]] void __stack_chk_fail() {  // NOLINT: the compiler's name
  static constexpr char MESSAGE[] = "stack smashing detected\n";
  WriteToConsole(ConsoleStream::STANDARD_ERROR, MESSAGE, sizeof MESSAGE - 1);
  __builtin_trap();
}
}
