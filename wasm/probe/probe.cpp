// A probe of a toolchain: the language and library features that the seminar uses, computed
// from a seed (the one argument, as seeded_seminar takes it). What must be the same on every
// system goes to the file probe.txt in the current folder, CR LF line ends, written through
// open/write/ftruncate; what the system is allowed to decide (the record lock, the clock) goes
// to standard output, as does a second file written through stdio.
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "random/random.hpp"

namespace {

__extension__ using Wide = unsigned __int128;

std::string Decimal(std::uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return {digits, end};
}

std::string Hex(std::uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
  return {digits, end};
}

// The probe's lines, each ended by CR LF.
std::string Lines(std::uint64_t seed) {
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\r\n"; };

  // The generator seeded by two 32-bit words, as the seminar seeds it.
  std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
  std::mt19937_64 engine(sequence);
  const std::uint64_t a = engine();
  const std::uint64_t b = engine();
  line("seed " + Decimal(seed));
  line("draws " + Decimal(a) + " " + Decimal(b));
  // Whole degrees as the seminar draws them (the libraries' distributions differ), one
  // statement each: the order of evaluation of operands is the compiler's.
  const unsigned first = RandomIntFrom(engine, 360);
  const unsigned second = RandomIntFrom(engine, 360);
  line("degrees " + Decimal(first) + " " + Decimal(second));

  // 128-bit integer products, the fixed-point arithmetic's core.
  const Wide product = Wide{a} * b;
  line("product " + Hex(static_cast<std::uint64_t>(product >> 64)) + " " +
       Hex(static_cast<std::uint64_t>(product)));
  const Wide quotient = product / (b | 1);
  line("quotient " + Hex(static_cast<std::uint64_t>(quotient >> 64)) + " " +
       Hex(static_cast<std::uint64_t>(quotient)));

  // Bit patterns of doubles.
  const double fraction = static_cast<double>(a >> 11) * 0x1p-53;
  line("bits " + Hex(std::bit_cast<std::uint64_t>(fraction)) + " " +
       Hex(std::bit_cast<std::uint64_t>(-fraction / 3)));
  static_assert(std::bit_cast<std::uint64_t>(1.0) == 0x3FF0000000000000u);

  // stdio's formatting of a long double, whatever its format on the system.
  char text[64];
  std::snprintf(text, sizeof text, "%.6Lg", static_cast<long double>(fraction) / 7);
  line(std::string("long double ") + text);
  std::snprintf(text, sizeof text, "%.17g", fraction);
  line(std::string("double ") + text);
  return out;
}

// Writes `text` to the file `name`: created or opened, locked when the system can, emptied,
// written, closed. Says on standard output what the lock did.
int WriteFile(const char* name, const std::string& text) {
  const int fd = open(name, O_WRONLY | O_CREAT, 0666);
  if (fd < 0) return errno;
#ifdef F_SETLKW
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (fcntl(fd, F_SETLKW, &whole) == 0) {
    std::puts("lock: held");
  } else {
    std::printf("lock: %s\n", std::strerror(errno));
  }
#else
  std::puts("lock: none on this system");  // WASI has no record locks
#endif
  int error = 0;
  if (ftruncate(fd, 0) != 0) {
    error = errno;
  } else if (const ssize_t written = write(fd, text.data(), text.size()); written < 0) {
    error = errno;
  } else if (static_cast<std::size_t>(written) != text.size()) {
    error = ENOSPC;  // a short write: the disk took less
  }
  if (close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 0;
  const char* end = argc == 2 ? argv[1] + std::strlen(argv[1]) : nullptr;
  const auto read = argc == 2 ? std::from_chars(argv[1], end, seed) : std::from_chars_result{};
  if (argc != 2 || read.ptr != end || read.ec != std::errc{} || end == argv[1]) {
    std::fputs("usage: probe SEED\n", stderr);
    return 2;
  }
  if (const int error = WriteFile("probe.txt", Lines(seed)); error != 0) {
    std::printf("probe.txt: %s\n", std::strerror(error));
    return 1;
  }
  // The clock: later than 2020 on any machine that runs this.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  std::printf("clock: %s\n", seconds > 1577836800 ? "after 2020" : "before 2020");
  std::FILE* file = std::fopen("probe-stdio.txt", "wb");
  if (file == nullptr || std::fputs("written by stdio\r\n", file) < 0 || std::fclose(file) != 0) {
    std::printf("probe-stdio.txt: %s\n", std::strerror(errno));
    return 1;
  }
  std::puts("stdio: written");
  return 0;
}
