// What the run needs of the operating system: the report file, the null device, the console
// and the end of the process, and the guards of the run (arithmetic traps, the break request).
// One implementation per system (posix.cpp, windows.cpp, wasi.cpp); nothing else in the program
// knows which one it runs on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "real/real_fault.hpp"  // RealFault, RealFaultHandler

// A file open for writing: a POSIX descriptor or a Windows handle, held as an integer.
using FileHandle = std::intptr_t;
inline constexpr FileHandle NO_FILE = -1;

// The outcome of an open: the file, or NO_FILE and the system's error number.
struct OpenOutcome {
  FileHandle file = NO_FILE;
  int error = 0;
};

// MakeStandardStreamsValid: gives each closed standard stream (input, output, error) a
// stand-in, so that no file opened later takes its place and what the run would write there is
// lost: the null device, or where that cannot be opened a pipe with no other end. Returns 0,
// or the error number when not even that can be made (no descriptor is free). On Windows a new
// file never takes a standard stream's place, and nothing needs to be done.
int MakeStandardStreamsValid();

// CreateReportFile: creates the file `name` (a relative name lies in the current folder) for
// writing in binary mode, so that every byte reaches it as given, or opens it when it exists;
// then waits until this process alone holds its lock, which it keeps until the file is closed
// (or the process ends), and only then empties it: another run in the same folder may still be
// writing it. A device or a pipe is neither locked nor emptied.
OpenOutcome CreateReportFile(const char* name);

// OpenNullDevice: the system's null device, open for writing.
OpenOutcome OpenNullDevice();

// The outcome of a write or a close: nothing failed when both fields are zero.
struct WriteOutcome {
  bool diskFull = false;  // the disk took fewer bytes than it was given, or had no room
  int error = 0;          // any other failure: the system's error number
};

// WriteToFile: writes `size` bytes to `file` after what it holds, in one call to the system;
// what a failed call wrote stays in the file.
WriteOutcome WriteToFile(FileHandle file, const char* data, std::size_t size);

// CloseFile: closes `file`; a file system may report the lack of room only here.
WriteOutcome CloseFile(FileHandle file);

// SystemErrorText: the system's own words for `error` (such as "Permission denied"), without a
// line end, written to `out` (`capacity` characters, at least 1); returns their length.
std::size_t SystemErrorText(int error, char* out, std::size_t capacity);

// The line end of the console: "\n" on POSIX systems and WASI, "\r\n" on Windows. (Defined
// with a constant in each platform file; clang-tidy 14 takes the declaration for a dynamic
// initialisation when it analyses for wasm32.)
extern const char CONSOLE_LINE_END[];  // NOLINT(bugprone-dynamic-static-initializers)

enum class ConsoleStream { STANDARD_OUTPUT, STANDARD_ERROR };

// WriteToConsole: writes the text on standard output or standard error, as much of it as the
// stream takes; a stream that is closed, fails or takes nothing (a write that comes back with
// 0) loses the rest. Safe in a fault handler.
void WriteToConsole(ConsoleStream stream, const char* text, std::size_t size);

// ImageBase: the address at which the program's image is loaded, 0 for a program that is not
// position independent; an address minus the image base is what the tools of the system
// (addr2line) find in the program file.
std::uintptr_t ImageBase();

// The exit code of a run ended by a break request.
inline constexpr int BREAK_EXIT_CODE = 255;

// InstallPlatformGuards: sets the x87 unit to its 64-bit precision, arms the traps of division
// by zero, overflow and invalid operation (x87 and SSE alike; underflow and inexact stay
// quiet) and sends each trap, and the integer division's, to `onFault` as the RealFault of its
// kind with the address of the instruction that raised it; `onFault` must not return (a
// SIGFPE that another process sends, or a tracer injects, is no trap: the run ends by that
// signal, as without a handler). A break request (Ctrl-C, and on Windows also Ctrl-Break) ends
// the run with BREAK_EXIT_CODE and no message; a break that the parent set to be ignored stays
// ignored. A write that the system refuses comes back as an error number, never as a signal.
void InstallPlatformGuards(RealFaultHandler onFault);

// BeginStop: called once the run must end with `code`, a code of its own: from here on neither
// a break nor another request to end (SIGHUP, SIGINT, SIGQUIT, SIGTERM; on Windows Ctrl-C and
// Ctrl-Break) can end the run first, cut its message short or change its exit code, as long as
// the console takes the message. A console that does not take it (a full pipe that nobody
// reads, a terminal stopped by Ctrl-S) would hold the stop for ever: a request that comes while
// the message waits ends the run at once, the rest of the message lost, still with `code`. The
// run had failed before the request came, and its code says why; a break gives no 255 here. On
// POSIX systems the request makes WriteToConsole give up what the stream does not take at once;
// on Windows, where the break comes on a thread of its own, the break ends the run with `code`
// when the stop has not ended half a second later. A request that the parent set to be ignored
// stays ignored. WASI has no signals: there the host ends the run. Safe in a fault handler.
void BeginStop(int code);

// EndProcess: ends the process at once with exit code `code`, without the exit handlers of the
// C and C++ libraries. Safe in a fault handler.
[[noreturn]] void EndProcess(int code);
