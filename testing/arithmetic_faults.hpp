// Test support: one arithmetic fault of each kind the run traps, each in a function of its own
// in arithmetic_faults.cpp, so that the position of its run-time error must name that file:
// those of Real's own arithmetic (the x87's traps, or the faults that the software kind finds
// itself), and on x86-64, in either build, those of SSE and of the integer division, which the
// processor traps.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "real/real_fault.hpp"

struct ArithmeticFaultCase {
  const char* name;
  void (*fault)();
  int code;         // the run-time error it must give
  bool inThisFile;  // the faulting operation is in arithmetic_faults.cpp, not in a library
  int line;         // then the line of its formula there
};

// Every case of this build, in a fixed order: Real's first.
extern const std::span<const ArithmeticFaultCase> ARITHMETIC_FAULTS;

// FindArithmeticFault: the case called `name`; nullptr when there is none.
const ArithmeticFaultCase* FindArithmeticFault(std::string_view name);

// FaultSourceLine: "file:line" of the source that the position of a fault's run-time error
// names in `binary` (a hexadecimal number, as ErrorPosition gives it). A trap's position is
// its instruction, whose line addr2line gives; the software kind names the call of an
// operation's slow path, which lies in the formula's function with the operation's inline
// fast path around it, so that the formula's line is the last (outermost) frame of
// `addr2line -f -C -i`.
std::string FaultSourceLine(const std::string& binary, const std::string& position);

// QuietArithmetic: underflow and loss of precision, of Real and of double, none of which may
// stop a run.
void QuietArithmetic();

// ArmArithmeticTraps: without the run's guards, makes every arithmetic fault end the process
// by SIGFPE, as a trap without a handler does: on x86-64 it arms the traps of the x87 and SSE
// units, and the software kind's faults raise the signal.
void ArmArithmeticTraps();

// Hidden: x, of a value that the compiler cannot know, so that an operation on it stays for run
// time (a SoftReal, a struct, cannot be read as volatile); Keep: x computed, though unused.
template <typename Number>
[[gnu::always_inline]] inline Number Hidden(Number x) {
  __asm__("" : "+m"(x));
  return x;
}

template <typename Number>
[[gnu::always_inline]] inline void Keep(Number x) {
  __asm__ volatile("" : : "m"(x));
}

// ClearRealFaults, RealFaultRaised: whether Real's arithmetic raised `fault` (masked, its
// result the default one) since ClearRealFaults: the exception flags of the floating-point
// unit for the hardware kind, what a recording handler of the software kind's faults saw,
// which ClearRealFaults installs.
void ClearRealFaults();
bool RealFaultRaised(RealFault fault);

#if defined(__x86_64__)
// SetX87DoublePrecision: sets the x87 unit to a 53-bit mantissa, as a Windows runtime may start
// it.
void SetX87DoublePrecision();

// KeepsTheSixtyFourthBit: whether 1 + 2^-63 computed on the x87 unit differs from 1, that is,
// whether it computes with the 64-bit mantissa.
bool KeepsTheSixtyFourthBit();
#endif
