// The floor of a run's wall time: a program that does nothing but what a run does with its
// report, with the same system calls: it creates lect0101.txt in the current folder, writes
// 13,980 bytes to it in 110 writes of 128 bytes (the last of 28), and closes it. Linked as the
// seminar is, it has the same start-up and exit, so that
//
//   hyperfine -N -w 20 -r 1000 build/release/seminar build/release/bench/write_floor
//
// shows how far a run is above the cost of merely starting and writing its report.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>

int main() {
  constexpr std::size_t REPORT_SIZE = 13980;
  constexpr std::size_t BUFFER_SIZE = 128;
  static char text[BUFFER_SIZE];
  for (char& c : text) c = ' ';
  const int fd = open("lect0101.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  for (std::size_t written = 0; written < REPORT_SIZE; written += BUFFER_SIZE) {
    const std::size_t part =
        REPORT_SIZE - written < BUFFER_SIZE ? REPORT_SIZE - written : BUFFER_SIZE;
    if (write(fd, text, part) != static_cast<ssize_t>(part)) return 1;
  }
  return close(fd) == 0 ? 0 : 1;
}
