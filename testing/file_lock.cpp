/*
 * Holds a write lock for a test, and polls /proc until another process blocks on a lock, ends or
 * the timeout passes.
 */
#include "testing/file_lock.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "testing/program_run.hpp"

namespace {

bool WaitsForALock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    // "1: -> POSIX  ADVISORY  WRITE 4711 fe:00:1234 0 EOF"
    std::istringstream words(line);
    std::string number, arrow, kind, mode, access, owner;
    words >> number >> arrow >> kind >> mode >> access >> owner;
    // A held lock's line has no arrow, so its second word is the kind and cannot match.
    if (arrow == "->" && owner == std::to_string(pid)) return true;
  }
  return false;
}

// Whether `pid` has ended (and waits to be reaped) or is gone.
bool HasEnded(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The command name may itself contain ')', so the last one counts: in "7 (a) b) Z 1" the state Z
  // stands two characters after it.
  const auto end = stat.rfind(')');
  return end == std::string::npos || end + 2 >= stat.size() || stat[end + 2] == 'Z';
}

}  // namespace

HeldFileLock::HeldFileLock(const std::string& path) {
  // Without O_CLOEXEC a program started meanwhile would inherit the descriptor and keep the lock
  // alive past Release.
  fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  held = fd >= 0 && fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

HeldFileLock::~HeldFileLock() { Release(); }

void HeldFileLock::Release() {
  if (fd >= 0) close(fd);
  // Makes a second Release, such as the destructor's, close nothing.
  fd = -1;
  held = false;
}

bool AwaitLockWait(pid_t pid, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (WaitsForALock(pid)) return true;
    if (HasEnded(pid)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}
