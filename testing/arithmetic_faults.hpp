// Test support: one arithmetic fault of each kind the run traps, x87 and SSE, each in a
// function of its own in arithmetic_faults.cpp, so that the position of its run-time error
// must name that file.
#pragma once

#include <string_view>

struct ArithmeticFaultCase {
  const char* name;
  void (*fault)();
  int code;         // the run-time error it must give
  bool inThisFile;  // the faulting instruction is in arithmetic_faults.cpp, not in a library
};

// Every case, in a fixed order.
extern const ArithmeticFaultCase ARITHMETIC_FAULTS[9];

// FindArithmeticFault: the case called `name`; nullptr when there is none.
const ArithmeticFaultCase* FindArithmeticFault(std::string_view name);

// QuietArithmetic: underflow and loss of precision, x87 and SSE, none of which may stop a run.
void QuietArithmetic();

// SetX87DoublePrecision: sets the x87 unit to a 53-bit mantissa, as a Windows runtime may start
// it.
void SetX87DoublePrecision();

// KeepsTheSixtyFourthBit: whether 1 + 2^-63 computed on the x87 unit differs from 1, that is,
// whether it computes with the 64-bit mantissa.
bool KeepsTheSixtyFourthBit();
