#include "driver/report.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "driver/platform.hpp"
#include "driver/run_guard.hpp"

namespace {

constexpr std::size_t MAX_NAME_LENGTH = 255;
constexpr int SIGNIFICANT_DIGITS = 18;
constexpr int MAX_DECIMALS = 18;

struct ReportFile {
  int fd = -1;
  std::array<char, REPORT_BUFFER_SIZE> buffer{};
  std::size_t used = 0;
  int failure = 0;        // error number of the first failed write, 0 while none failed
  int creationError = 0;  // why the named file could not be created
};

ReportFile Report;

// The error number of a write that did not take all its bytes: a disk that takes fewer bytes
// than it was given, or says it has no room, is full (101); anything else keeps its own number.
int WriteFailure(ssize_t written, int error) {
  if (written >= 0 || error == ENOSPC || error == EDQUOT) return DISK_FULL_ERROR;
  return error;
}

// One write to the system for the whole buffer. The first failure sticks; what was written
// before it stays in the file and the rest is dropped.
void Flush() {
  if (Report.used == 0 || Report.failure != 0) return;
  ssize_t written;
  do {
    written = write(Report.fd, Report.buffer.data(), Report.used);
  } while (written < 0 && errno == EINTR);
  if (written != static_cast<ssize_t>(Report.used)) Report.failure = WriteFailure(written, errno);
  Report.used = 0;
}

void Put(const char* text, std::size_t length) {
  while (length > 0 && Report.failure == 0) {
    const std::size_t room = Report.buffer.size() - Report.used;
    const std::size_t part = length < room ? length : room;
    std::memcpy(Report.buffer.data() + Report.used, text, part);
    Report.used += part;
    text += part;
    length -= part;
    if (Report.used == Report.buffer.size()) Flush();
  }
}

void PutBlanks(std::size_t count) {
  static constexpr char BLANKS[] = "                                ";
  constexpr std::size_t CHUNK = sizeof BLANKS - 1;
  for (; count > CHUNK; count -= CHUNK) Put(BLANKS, CHUNK);
  Put(BLANKS, count);
}

// Writes `text` right-aligned in `width` columns, then checks the report: a failed write stops
// the run at `position`, the call of the output operation.
void PutField(const char* text, std::size_t length, int width, const void* position) {
  if (width > 0 && static_cast<std::size_t>(width) > length)
    PutBlanks(static_cast<std::size_t>(width) - length);
  Put(text, length);
  if (Report.failure != 0) RuntimeError(Report.failure, position);
}

}  // namespace

void OpenReport(std::string_view name) {
  // A name has at most 255 characters; a fixed buffer keeps the run free of allocation.
  char path[MAX_NAME_LENGTH + 1];
  const std::size_t length = name.size() < MAX_NAME_LENGTH ? name.size() : MAX_NAME_LENGTH;
  std::memcpy(path, name.data(), length);
  path[length] = '\0';

  Report = ReportFile{};
  // Emptied only once it is locked: another run in the same folder may still be writing it.
  Report.fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  const int error = Report.fd >= 0 ? LockAndEmptyReport(Report.fd) : errno;
  if (error == 0) return;
  if (Report.fd >= 0) close(Report.fd);
  Report.creationError = error;
  Report.fd = open(NULL_DEVICE, O_WRONLY | O_CLOEXEC);
  if (Report.fd < 0) RuntimeError(errno, CALL_SITE);
}

void CloseReport() {
  Flush();
  if (Report.failure != 0) RuntimeError(Report.failure, CALL_SITE);
  const int fd = Report.fd;
  Report.fd = -1;
  // A file system may report the lack of room only when the file is closed.
  if (fd >= 0 && close(fd) != 0) RuntimeError(WriteFailure(-1, errno), CALL_SITE);
}

int ReportCreationError() { return Report.creationError; }

void WriteStr(std::string_view s, int width) { PutField(s.data(), s.size(), width, CALL_SITE); }

void WriteChar(char c, int width) { PutField(&c, 1, width, CALL_SITE); }

void WriteInt(long long n, int width) {
  char text[24];
  auto result = std::to_chars(text, text + sizeof text, n);
  PutField(text, static_cast<std::size_t>(result.ptr - text), width, CALL_SITE);
}

void WriteReal(Real x, int width, int decimals) {
  char text[FIXED_TEXT_CAPACITY];
  std::size_t length = FixedPointText(x, decimals, text);
  PutField(text, length, width, CALL_SITE);
}

void WriteLine() { PutField("\r\n", 2, 0, CALL_SITE); }

std::size_t FixedPointText(Real x, int decimals, char* out) {
  const int d = decimals < 0 ? 0 : decimals > MAX_DECIMALS ? MAX_DECIMALS : decimals;
  char* o = out;
  if (std::signbit(x)) *o++ = '-';
  // Infinities and NaNs cannot reach a report while the traps are armed; a word beats garbage.
  if (!std::isfinite(x)) {
    const char* word = std::isnan(x) ? "nan" : "inf";
    std::memcpy(o, word, 3);
    return static_cast<std::size_t>(o + 3 - out);
  }

  // The digit string D1..Dn and the decimal exponent p of D1; empty for zero.
  char digits[SIGNIFICANT_DIGITS];
  int n = 0;
  int p = 0;
  if (x != 0) {
    // to_chars gives the binary value's own digits, correctly rounded (an exact tie to even):
    // D.DDDDDDDDDDDDDDDDDe+PP. The digits of the report must not depend on a conversion
    // carried out in the extended format itself, which would lose the last digit.
    char scientific[40];
    auto result = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(x),
                                std::chars_format::scientific, SIGNIFICANT_DIGITS - 1);
    digits[0] = scientific[0];
    std::memcpy(digits + 1, scientific + 2, SIGNIFICANT_DIGITS - 1);
    const char* exponent = scientific + SIGNIFICANT_DIGITS + 2;  // its sign, after "e"
    std::from_chars(exponent + (*exponent == '+' ? 1 : 0), result.ptr, p);
    n = SIGNIFICANT_DIGITS;

    // The second rounding, to the places the field shows; ties go away from zero.
    const int keep = p + 1 + d;
    if (keep < 0) {
      n = 0;
    } else if (keep < SIGNIFICANT_DIGITS) {
      const bool roundUp = digits[keep] >= '5';
      n = keep;
      if (roundUp) {
        int i = keep - 1;
        while (i >= 0 && digits[i] == '9') --i;
        if (i < 0) {
          digits[0] = '1';
          n = 1;
          p += 1;
        } else {
          digits[i] += 1;
          n = i + 1;
        }
      }
    }
  }

  // The digit of the place with decimal exponent `place`, "0" where the string has none.
  auto digitAt = [&](int place) {
    const int index = p - place;
    return index >= 0 && index < n ? digits[index] : '0';
  };
  if (p < 0 || n == 0) {
    *o++ = '0';
  } else {
    for (int place = p; place >= 0; --place) *o++ = digitAt(place);
  }
  if (d > 0) {
    *o++ = '.';
    for (int place = -1; place >= -d; --place) *o++ = digitAt(place);
  }
  return static_cast<std::size_t>(o - out);
}
