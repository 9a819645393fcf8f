// The operations of platform.hpp that POSIX systems and WASI share: the report file and the
// console on descriptors (descriptors.hpp), and the system's words for an error number.
#include "platform/descriptors.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

WriteOutcome Failure(int error) {
  // A disk that says it has no room, or a quota that is spent, is full.
  if (error == ENOSPC || error == EDQUOT) return {true, 0};
  return {false, error};
}

}  // namespace

OpenOutcome CreateReportFile(const char* name) {
  // Emptied only once it is locked: another run in the same folder may still be writing it. A
  // file that is not a regular one (a FIFO, a device) is neither locked nor emptied, as it
  // cannot be.
  const int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return {NO_FILE, errno};
  struct stat file {};
  int error = 0;
  if (fstat(fd, &file) != 0) {
    error = errno;
  } else if (S_ISREG(file.st_mode)) {
    LockReport(fd);
    while (ftruncate(fd, 0) != 0) {
      if (errno != EINTR) {
        error = errno;
        break;
      }
    }
  }
  if (error != 0) {
    close(fd);
    return {NO_FILE, error};
  }
  return {fd, 0};
}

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
    if (ConsoleGivesUp(fd)) return;
    const ssize_t written = write(fd, text + done, size - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written == 0 || errno != EINTR) {
      return;  // nowhere to say it: a stream that takes nothing would be tried for ever
    }
  }
}
