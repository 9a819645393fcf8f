// Test support: a lock on a file held by the test, and the sight of a process that waits for
// one.
//
//   HeldFileLock lock(folder.File(REPORT_NAME));
//   StartedProgram run = StartProgram(SEMINAR_PROGRAM, folder.path);
//   ASSERT_TRUE(AwaitLockWait(run.pid));  // the run waits for its report
//   lock.Release();                       // and now writes it
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

// HeldFileLock: an exclusive lock on the whole file at `path` (created when missing), of the
// kind that a run takes on its report, held until Release or until the object goes. It is an
// open file description lock, which conflicts with record locks: opening and closing the file
// meanwhile (ReadFile) does not drop it, as it would drop a record lock of the test process.
// On Windows it is the lock of the far byte that a run takes (file_lock_windows.cpp), which
// binds no reader of the text.
struct HeldFileLock {
#ifdef _WIN32
  void* handle = nullptr;
#else
  int fd = -1;
#endif
  bool held = false;

  explicit HeldFileLock(const std::string& path);
  ~HeldFileLock();
  HeldFileLock(const HeldFileLock&) = delete;
  HeldFileLock& operator=(const HeldFileLock&) = delete;

  void Release();
};

// AwaitLockWait: waits until the process `pid` is blocked waiting for a file lock (a line
// "-> ... pid" of /proc/locks); false when it has ended, or not begun to wait within `timeout`.
// Windows shows no one's waiting for a lock: there it gives the process a second and a half,
// far longer than a whole run takes, and is true when it still runs then. (A probe of the file's
// sharing would see the run open it, but could also make its open fail.)
bool AwaitLockWait(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(30));
