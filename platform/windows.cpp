// The platform layer on Windows (x86-64, built by MinGW-w64).
//
// Error numbers are those of GetLastError, the ones a Windows user meets in the system's own
// messages and documentation (5 access denied, 112 disk full); the C runtime's errno would
// fold many of them into one (a folder, a read-only file and a file in use are all EACCES).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/floating_point.hpp"
#include "platform/platform.hpp"

namespace {

HANDLE AsHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

FileHandle AsFile(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

// The locked byte of a report lies at 2^62.
constexpr DWORD REPORT_LOCK_OFFSET_HIGH = 0x40000000;

WriteOutcome Failure(DWORD error) {
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return {true, 0};
  return {false, static_cast<int>(error)};
}

const std::uintptr_t LoadAddress = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));

RealFaultHandler FaultHandler = nullptr;

// Set by the first of a break and a stop of the run's own, which then ends the process.
volatile LONG Stopping = 0;

// The exit code of the stop of the run's own, set before Stopping.
volatile LONG StopCode = 0;

// How long a stop may take after a break before the break ends it: its message is one line to
// the console, out in far less whenever the console takes it at all.
constexpr DWORD STOP_GRACE_MS = 500;

// The x87 status word's error-summary bit: set while an unmasked x87 exception is pending,
// that is, when the trap came from an x87 instruction. The trap is then raised at the next x87
// instruction, but the FPU keeps the address of the one that faulted.
constexpr WORD X87_ERROR_SUMMARY = 0x80;

// The SSE exception that trapped, from MXCSR's flags of the unmasked exceptions: Windows
// reports SSE traps as "multiple traps" or "multiple faults" without saying which.
RealFault SseFault(DWORD csr) {
  const DWORD raised = csr & ~(csr >> 7) & SSE_FLAGS;
  if ((raised & 0x01) != 0) return RealFault::INVALID_OPERATION;
  if ((raised & 0x04) != 0) return RealFault::DIVISION_BY_ZERO;
  if ((raised & 0x08) != 0) return RealFault::RESULT_OVERFLOW;
  return RealFault::INVALID_OPERATION;
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD* record = exception->ExceptionRecord;
  const CONTEXT* context = exception->ContextRecord;
  RealFault fault = RealFault::INVALID_OPERATION;
  switch (record->ExceptionCode) {
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      fault = RealFault::DIVISION_BY_ZERO;
      break;
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_INT_OVERFLOW:
      fault = RealFault::RESULT_OVERFLOW;
      break;
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_STACK_CHECK:
      break;
    case STATUS_FLOAT_MULTIPLE_TRAPS:
    case STATUS_FLOAT_MULTIPLE_FAULTS:
      fault = SseFault(context->MxCsr);
      break;
    default:
      return EXCEPTION_CONTINUE_SEARCH;  // not an arithmetic fault: the system's own handling
  }
  const void* position = record->ExceptionAddress;
  if ((context->FltSave.StatusWord & X87_ERROR_SUMMARY) != 0) {
    // In the 64-bit save area the x87 instruction's address fills the offset, the selector and
    // the reserved word after it.
    std::uint64_t address = 0;
    std::memcpy(&address, &context->FltSave.ErrorOffset, sizeof address);
    position = reinterpret_cast<const void*>(address);
  }
  FaultHandler(fault, position);
  return EXCEPTION_CONTINUE_SEARCH;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (InterlockedExchange(&Stopping, 1) == 0) EndProcess(BREAK_EXIT_CODE);
  // The run is ending with its own code, once the console has taken the message; a console that
  // does not take it would hold the stop for ever.
  Sleep(STOP_GRACE_MS);
  EndProcess(static_cast<int>(StopCode));
}

}  // namespace

int MakeStandardStreamsValid() { return 0; }

OpenOutcome CreateReportFile(const char* name) {
  // Opened rather than created anew, so that an existing file keeps its attributes (a hidden
  // one would refuse CREATE_ALWAYS) and is emptied only under the lock. Others may read it, and
  // open it to wait for the lock.
  HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {NO_FILE, static_cast<int>(GetLastError())};
  if (GetFileType(file) != FILE_TYPE_DISK) return {AsFile(file), 0};  // a device or a pipe
  // A lock on one byte far beyond the end of any file: runs that share the report take turns,
  // and it binds nobody else, as a lock on the text itself would bind every reader of it. The
  // system drops it with the handle, also when the run is stopped. A file system that keeps no
  // locks refuses it; the run goes on without, as its report is whole when no other run shares
  // the file.
  OVERLAPPED farByte{};
  farByte.OffsetHigh = REPORT_LOCK_OFFSET_HIGH;
  LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &farByte);
  if (!SetEndOfFile(file)) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    return {NO_FILE, static_cast<int>(error)};
  }
  return {AsFile(file), 0};
}

OpenOutcome OpenNullDevice() {
  HANDLE file = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {NO_FILE, static_cast<int>(GetLastError())};
  return {AsFile(file), 0};
}

WriteOutcome WriteToFile(FileHandle file, const char* data, std::size_t size) {
  DWORD written = 0;
  if (!WriteFile(AsHandle(file), data, static_cast<DWORD>(size), &written, nullptr))
    return Failure(GetLastError());
  if (written != size) return {true, 0};
  return {};
}

WriteOutcome CloseFile(FileHandle file) {
  if (!CloseHandle(AsHandle(file))) return Failure(GetLastError());
  return {};
}

std::size_t SystemErrorText(int error, char* out, std::size_t capacity) {
  wchar_t text[256];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(error), 0, text, 256, nullptr);
  while (length > 0 &&
         (text[length - 1] == L'\n' || text[length - 1] == L'\r' || text[length - 1] == L' '))
    --length;
  // In the code page of the console, where the line is read (the OEM one when there is none).
  const UINT codePage = GetConsoleOutputCP() != 0 ? GetConsoleOutputCP() : CP_OEMCP;
  const int converted = length == 0
                            ? 0
                            : WideCharToMultiByte(codePage, 0, text, static_cast<int>(length), out,
                                                  static_cast<int>(capacity), nullptr, nullptr);
  if (converted > 0) return static_cast<std::size_t>(converted);
  const int written = std::snprintf(out, capacity, "error %d", error);
  return written < 0 ? 0 : std::min(static_cast<std::size_t>(written), capacity - 1);
}

const char CONSOLE_LINE_END[] = "\r\n";

void WriteToConsole(ConsoleStream stream, const char* text, std::size_t size) {
  HANDLE console =
      GetStdHandle(stream == ConsoleStream::STANDARD_OUTPUT ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (console == nullptr || console == INVALID_HANDLE_VALUE) return;
  for (std::size_t done = 0; done < size;) {
    DWORD written = 0;
    if (!WriteFile(console, text + done, static_cast<DWORD>(size - done), &written, nullptr) ||
        written == 0)
      return;  // nowhere to say it
    done += written;
  }
}

std::uintptr_t ImageBase() { return LoadAddress; }

void InstallPlatformGuards(RealFaultHandler onFault) {
  FaultHandler = onFault;
  // First in line, before any handler of the C runtime.
  AddVectoredExceptionHandler(1, OnException);
  // Ctrl-C is not passed on when the parent set it to be ignored; Ctrl-Break always is.
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  // A drive that is not ready answers with an error number, not with a dialog box.
  SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS);
  ArmFloatingPointTraps();
}

void BeginStop(int code) {
  InterlockedExchange(&StopCode, code);
  if (InterlockedExchange(&Stopping, 1) != 0) Sleep(INFINITE);  // a break is ending the run
}

void EndProcess(int code) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  ExitProcess(static_cast<UINT>(code));  // not reached: the process ends in the call above
}
