// How a run stops: the run-time error message, arithmetic faults and the break request.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"  // BREAK_EXIT_CODE

inline constexpr int DIVISION_BY_ZERO_ERROR = 200;
inline constexpr int RANGE_ERROR = 201;
inline constexpr int OVERFLOW_ERROR = 205;
inline constexpr int INVALID_OPERATION_ERROR = 207;

// InstallRunGuards: on x86 sets the x87 unit to 64-bit precision and arms the floating-point
// traps (division by zero, overflow, invalid operation; x87 and SSE alike; underflow and inexact
// stay quiet), and gives the software kind of Real the same handler for the faults it finds
// itself: each becomes the run-time error at the operation's position (a SIGFPE that
// another process sends, or a tracer injects, is no trap: it ends the run by that signal, as
// without the handler), and the break handler that ends the run with exit code 255 and no
// message. A break that was already pending while blocked counts at once; a break the parent
// set to be ignored stays ignored. A write that the system refuses comes back as an error
// number and takes the run-time error path.
void InstallRunGuards();

// DeliverPendingFaults: an x87 fault surfaces only at the next x87 instruction, so a fault in
// the very last computation of a run would be lost at exit; where Real is the x87's this
// executes one (fwait) so that such a fault stops the run like any other. The software kind
// reports each fault at its operation.
void DeliverPendingFaults();

// RuntimeError: writes "Runtime error NNN at SSSS:OOOO." on standard output and ends the
// process with exit code `code`. NNN has three digits or more. `position` is a code address of
// the failing operation; it is written relative to the program's load address, so that
// addr2line finds its source line (`addr2line -e seminar 0xSSSSOOOO` on Linux; on Windows with
// the image base of seminar.exe added). Safe to call from a fault handler.
[[noreturn]] void RuntimeError(int code, const void* position);

// RuntimeErrorText: the message line for `code` at `offset` (relative to the load address),
// the console's line end included; returns its length. `out` holds at least
// RUNTIME_ERROR_TEXT_CAPACITY characters.
inline constexpr int RUNTIME_ERROR_TEXT_CAPACITY = 48;
int RuntimeErrorText(int code, std::uintptr_t offset, char* out);

// CALL_SITE: inside a function that is not inlined, an address within the call instruction
// that entered it (one byte before the return address), for RuntimeError's position. Every
// function that uses it is marked [[gnu::noinline]]: inlined (a link-time-optimised build
// inlines across files), it would name its caller's caller instead.
// WebAssembly has no return address to read: there the position is null.
#if defined(__wasm__)
#define CALL_SITE (static_cast<const char*>(nullptr))
#else
#define CALL_SITE (static_cast<const char*>(__builtin_return_address(0)) - 1)
#endif
