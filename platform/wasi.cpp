// The platform layer on WASI (preview 1): WebAssembly run by a host, Node's WASI or the page's
// shim, that gives the program its arguments, its standard streams and one preopened folder,
// the current one, and nothing else of a system: no signals, no record locks, no null device,
// no code addresses, no floating-point traps.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/platform.hpp"

namespace {

// The stand-in for the null device, which WASI does not have: writes to it succeed and go
// nowhere. No descriptor is negative, so it cannot be taken for a file.
constexpr FileHandle DISCARD = -2;

WriteOutcome Failure(int error) {
  if (error == ENOSPC || error == EDQUOT) return {true, 0};
  return {false, error};
}

}  // namespace

int MakeStandardStreamsValid() {
  // The host opens the standard streams, and WASI cannot put a stand-in in a closed one's place
  // (it has no dup2). The page's shim gives every new file the next descriptor after all that
  // it holds, the preopened folder being 3, so the report cannot take a standard stream's place
  // there; what the run says on a closed stream is lost (WriteToConsole).
  return 0;
}

OpenOutcome CreateReportFile(const char* name) {
  // WASI has no record locks (fcntl has no F_SETLKW): each run has a folder of its own, the page
  // a new one in memory for every run, so no other run can be writing the same report.
  const int fd = open(name, O_WRONLY | O_CREAT, 0666);
  if (fd < 0) return {NO_FILE, errno};
  struct stat file {};
  if (fstat(fd, &file) == 0 && !S_ISREG(file.st_mode)) return {fd, 0};  // a device: as it is
  if (ftruncate(fd, 0) != 0) {
    const int error = errno;
    close(fd);
    return {NO_FILE, error};
  }
  return {fd, 0};
}

OpenOutcome OpenNullDevice() { return {DISCARD, 0}; }

WriteOutcome WriteToFile(FileHandle file, const char* data, std::size_t size) {
  if (file == DISCARD) return {};
  ssize_t written;
  do {
    written = write(static_cast<int>(file), data, size);
  } while (written < 0 && errno == EINTR);
  if (written < 0) return Failure(errno);
  if (static_cast<std::size_t>(written) != size) return {true, 0};
  return {};
}

WriteOutcome CloseFile(FileHandle file) {
  if (file == DISCARD) return {};
  if (close(static_cast<int>(file)) != 0) return Failure(errno);
  return {};
}

std::size_t SystemErrorText(int error, char* out, std::size_t capacity) {
  const char* text = std::strerror(error);
  std::size_t length = std::strlen(text);
  if (length > capacity) length = capacity;
  std::memcpy(out, text, length);
  return length;
}

const char CONSOLE_LINE_END[] = "\n";

void WriteToConsole(ConsoleStream stream, const char* text, std::size_t size) {
  const int fd = stream == ConsoleStream::STANDARD_OUTPUT ? STDOUT_FILENO : STDERR_FILENO;
  for (std::size_t done = 0; done < size;) {
    const ssize_t written = write(fd, text + done, size - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written == 0 || errno != EINTR) {
      return;  // nowhere to say it: a stream that takes nothing would be tried for ever
    }
  }
}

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
