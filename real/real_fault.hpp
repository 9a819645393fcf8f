// The arithmetic faults that stop a run, the three that the program traps, in the order of the
// x87's exception flags. The software real finds them itself and calls its hook below; where
// Real is the x87's, the processor traps them, and the platform layer (platform/platform.hpp)
// reports each trap of the x87, of SSE and of the integer division under the same names.
// Underflow, denormal operands and loss of precision are silent and leave no trace.
#pragma once

enum class RealFault { INVALID_OPERATION, DIVISION_BY_ZERO, RESULT_OVERFLOW };

// A handler of faults, the software real's and the platform's traps alike, called with the
// fault and the position of the operation: for the software real a code address inside the
// function that contains the formula (see REAL_FAULT_CALL_SITE), for a trap the faulting
// instruction. If a handler of the software real's faults returns, the operation returns the
// masked result of the x87: the default NaN for an invalid operation, a signed infinity for a
// division by zero or an overflow.
using RealFaultHandler = void (*)(RealFault fault, const void* position);

// SetRealFaultHandler: the handler of every later fault; nullptr (the start) raises nothing
// and leaves the masked results. Not synchronised: set it before the computation starts.
void SetRealFaultHandler(RealFaultHandler handler);

// RaiseRealFault: calls the handler, if one is set.
void RaiseRealFault(RealFault fault, const void* position);

// REAL_FAULT_CALL_SITE: inside a function that is neither inlined nor reached by a tail call,
// an address within the call instruction that entered it (one byte before the return address).
// The operations' fast paths are inlined into the formula and call their slow paths out of
// line, so this is an address in the formula's own function, and `addr2line -f -C -i` names
// the formula's file and line as the last (outermost) of the frames it prints. WebAssembly has
// no return address to read: there the position is null.
#if defined(__wasm__)
#define REAL_FAULT_CALL_SITE (static_cast<const void*>(nullptr))
#else
#define REAL_FAULT_CALL_SITE \
  (static_cast<const void*>(static_cast<const char*>(__builtin_return_address(0)) - 1))
#endif
