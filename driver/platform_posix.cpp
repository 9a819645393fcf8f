#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "driver/platform.hpp"
#include "driver/run_guard.hpp"

namespace {

bool IsClosed(int fd) { return fcntl(fd, F_GETFD) < 0 && errno == EBADF; }

// Puts the open descriptor `from` in the place of `to`.
void MoveDescriptor(int from, int to) {
  if (from == to) return;
  dup2(from, to);
  close(from);
}

// Gives the closed standard descriptor `fd` its stand-in: the null device, or else the fitting
// end of a pipe whose other end is closed at once. Returns 0 or the error number of the pipe.
int FillStandardDescriptor(int fd) {
  const bool input = fd == STDIN_FILENO;
  const int device = open(NULL_DEVICE, input ? O_RDONLY : O_WRONLY);
  if (device >= 0) {
    MoveDescriptor(device, fd);
    return 0;
  }
  int ends[2];
  if (pipe(ends) != 0) return errno;
  const int kept = input ? ends[0] : ends[1];
  const int dropped = input ? ends[1] : ends[0];
  if (dropped != fd) close(dropped);  // when it is fd, the move below replaces it
  MoveDescriptor(kept, fd);
  return 0;
}

}  // namespace

void MakeStandardStreamsValid() {
  // In this order each closed descriptor is the lowest free one when it is filled, so a stand-in
  // never takes the place of a later standard descriptor for good.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (!IsClosed(fd)) continue;
    if (const int error = FillStandardDescriptor(fd); error != 0) RuntimeError(error, CALL_SITE);
  }
}

int LockAndEmptyReport(int fd) {
  struct stat file {};
  if (fstat(fd, &file) != 0) return errno;
  if (!S_ISREG(file.st_mode)) return 0;

  // A POSIX record lock over the whole file; the kernel drops it when the descriptor is closed,
  // also when the run is stopped. The break and the fault handler end the process from within
  // the wait; any other interruption waits again.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;  // to the end, wherever it comes to be
  while (fcntl(fd, F_SETLKW, &whole) != 0 && errno == EINTR) {
  }
  // A file system that keeps no locks (ENOLCK, EOPNOTSUPP) fails here; the run goes on without
  // the lock rather than stop, and its report is still whole when no other run shares the file.

  while (ftruncate(fd, 0) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}
