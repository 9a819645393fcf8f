// The test's file locks on Windows: the far byte of platform/windows.cpp, locked by a handle
// that lets the file be read, written and deleted by others.
#include <windows.h>

#include <algorithm>

#include "testing/file_lock.hpp"

namespace {

// The byte at 2^62, which a run locks for its report.
constexpr DWORD REPORT_LOCK_OFFSET_HIGH = 0x40000000;

// Far longer than a whole run takes, even under Wine on a loaded machine.
constexpr std::chrono::milliseconds WAITING_PROOF{1500};

}  // namespace

HeldFileLock::HeldFileLock(const std::string& path) {
  handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    handle = nullptr;
    return;
  }
  OVERLAPPED farByte{};
  farByte.OffsetHigh = REPORT_LOCK_OFFSET_HIGH;
  held = LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &farByte) != 0;
}

HeldFileLock::~HeldFileLock() { Release(); }

void HeldFileLock::Release() {
  if (handle != nullptr) CloseHandle(handle);
  handle = nullptr;
  held = false;
}

bool AwaitLockWait(pid_t pid, std::chrono::milliseconds timeout) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return false;
  const DWORD wait = static_cast<DWORD>(std::min(timeout, WAITING_PROOF).count());
  const bool running = WaitForSingleObject(process, wait) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}
