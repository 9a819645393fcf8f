// The test's file locks on Windows: the far byte of platform/windows.cpp, locked by a handle
// that lets the file be read, written and deleted by others.
#include <windows.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "testing/file_lock.hpp"

namespace {

// The byte at 2^62, which a run locks for its report.
constexpr DWORD REPORT_LOCK_OFFSET_HIGH = 0x40000000;

// The paths whose locks are held now, for AwaitLockWait.
std::vector<std::string> HeldPaths;

// Whether some handle of the file at `path` does not let it be deleted: the run's.
bool OpenElsewhere(const std::string& path) {
  HANDLE probe =
      CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

HeldFileLock::HeldFileLock(const std::string& lockedPath) : path(lockedPath) {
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
  if (held) HeldPaths.push_back(path);
}

HeldFileLock::~HeldFileLock() { Release(); }

void HeldFileLock::Release() {
  if (handle != nullptr) CloseHandle(handle);
  handle = nullptr;
  if (held) HeldPaths.erase(std::find(HeldPaths.begin(), HeldPaths.end(), path));
  held = false;
}

bool AwaitLockWait(pid_t pid, std::chrono::milliseconds timeout) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return false;
  const auto end = std::chrono::steady_clock::now() + timeout;
  bool opened = false;
  while (!opened && std::chrono::steady_clock::now() < end &&
         WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
    opened = std::any_of(HeldPaths.begin(), HeldPaths.end(), OpenElsewhere);
    if (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return opened && running;
}
