#include "report/report.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "platform/platform.hpp"
#include "real/decimal.hpp"
#include "report/run_guard.hpp"

namespace {

constexpr std::size_t MAX_NAME_LENGTH = 255;
constexpr int SIGNIFICANT_DIGITS = 18;
constexpr int MAX_DECIMALS = 18;

// Blanks go into the buffer in runs of this many, from a constant.
constexpr char BLANKS[] = "                                ";
constexpr std::size_t BLANK_RUN = sizeof BLANKS - 1;

struct ReportFile {
  FileHandle file = NO_FILE;
  // REPORT_BUFFER_SIZE bytes of text, and room for a whole run of blanks stored past its end.
  std::array<char, REPORT_BUFFER_SIZE + BLANK_RUN> buffer{};
  std::size_t used = 0;
  int failure = 0;        // error number of the first failed write, 0 while none failed
  int creationError = 0;  // why the named file could not be created
  // The report in memory, instead of a file: where, how much room, how much written.
  char* memory = nullptr;
  std::size_t memoryCapacity = 0;
  std::size_t memoryLength = 0;
};

ReportFile Report;

// The error number of a failed write or close: a full disk is 101, anything else keeps the
// system's own number.
int ErrorNumber(WriteOutcome outcome) { return outcome.diskFull ? DISK_FULL_ERROR : outcome.error; }

// One write to the system for the whole buffer. The first failure sticks; what was written
// before it stays in the file and the rest is dropped.
void Flush() {
  if (Report.used == 0 || Report.failure != 0) return;
  if (Report.memory != nullptr) {
    if (Report.memoryLength < Report.memoryCapacity)
      std::memcpy(Report.memory + Report.memoryLength, Report.buffer.data(),
                  std::min(Report.used, Report.memoryCapacity - Report.memoryLength));
    Report.memoryLength += Report.used;
    Report.used = 0;
    return;
  }
  Report.failure = ErrorNumber(WriteToFile(Report.file, Report.buffer.data(), Report.used));
  Report.used = 0;
}

void Put(const char* text, std::size_t length) {
  while (length > 0 && Report.failure == 0) {
    const std::size_t room = REPORT_BUFFER_SIZE - Report.used;
    const std::size_t part = length < room ? length : room;
    std::memcpy(Report.buffer.data() + Report.used, text, part);
    Report.used += part;
    text += part;
    length -= part;
    if (Report.used == REPORT_BUFFER_SIZE) Flush();
  }
}

void PutBlanks(std::size_t count) {
  for (; count > BLANK_RUN; count -= BLANK_RUN) Put(BLANKS, BLANK_RUN);
  Put(BLANKS, count);
}

// PutFieldInParts: the blanks and the text of a field that fills the buffer, through Put,
// which writes out each full buffer; a failed write stops the run at `position`.
[[gnu::noinline]] void PutFieldInParts(const char* text, std::size_t length, std::size_t blanks,
                                       const void* position) {
  PutBlanks(blanks);
  Put(text, length);
  if (Report.failure != 0) RuntimeError(Report.failure, position);
}

// Writes `text` right-aligned in `width` columns, then checks the report: a failed write stops
// the run at `position`, the call of the output operation.
void PutField(const char* text, std::size_t length, int width, const void* position) {
  const std::size_t blanks =
      width > 0 && static_cast<std::size_t>(width) > length ? width - length : 0;
  if (Report.failure == 0 && Report.used + blanks + length < REPORT_BUFFER_SIZE) [[likely]] {
    // The field fits in the buffer without filling it: no write is due. A whole run of blanks
    // is one fixed copy; the text then covers those it does not need.
    char* end = Report.buffer.data() + Report.used;
    if (blanks <= BLANK_RUN)
      std::memcpy(end, BLANKS, BLANK_RUN);
    else
      std::memset(end, ' ', blanks);
    std::memcpy(end + blanks, text, length);
    Report.used += blanks + length;
    return;
  }
  PutFieldInParts(text, length, blanks, position);
}

}  // namespace

void OpenReport(std::string_view name) {
  // A name has at most 255 characters; a fixed buffer keeps the run free of allocation.
  char path[MAX_NAME_LENGTH + 1];
  const std::size_t length = name.size() < MAX_NAME_LENGTH ? name.size() : MAX_NAME_LENGTH;
  std::memcpy(path, name.data(), length);
  path[length] = '\0';

  Report = ReportFile{};
  OpenOutcome opened = CreateReportFile(path);
  if (opened.file == NO_FILE) {
    Report.creationError = opened.error;
    opened = OpenNullDevice();
    if (opened.file == NO_FILE) RuntimeError(opened.error, CALL_SITE);
  }
  Report.file = opened.file;
}

void OpenReportInMemory(char* memory, std::size_t capacity) {
  Report = ReportFile{};
  Report.memory = memory;
  Report.memoryCapacity = capacity;
}

std::size_t ReportLengthInMemory() { return Report.memoryLength; }

void CloseReport() {
  Flush();
  if (Report.failure != 0) RuntimeError(Report.failure, CALL_SITE);
  const FileHandle file = Report.file;
  Report.file = NO_FILE;
  if (file == NO_FILE) return;
  if (const int error = ErrorNumber(CloseFile(file)); error != 0) RuntimeError(error, CALL_SITE);
}

void BeginReportText() { Report = ReportFile{}; }

std::string_view TakeReportText() {
  const std::string_view text(Report.buffer.data(), Report.used);
  Report.used = 0;
  return text;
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
  const int d = std::clamp(decimals, 0, MAX_DECIMALS);
  char* o = out;
  if (SignBit(x)) *o++ = '-';
  // Infinities and NaNs cannot reach a report while the traps are armed; a word beats garbage.
  if (!IsFinite(x)) {
    const char* word = IsNaN(x) ? "nan" : "inf";
    std::memcpy(o, word, 3);
    return static_cast<std::size_t>(o + 3 - out);
  }

  // The field shows |x| 10^d rounded to an integer: the digits of `kept`, then `zeros` zeros.
  std::uint64_t kept = 0;
  int zeros = 0;
  int p = 0;  // the decimal exponent of the first digit of |x|
  if (x != 0) {
    const Decimal18 r = RoundTo18Digits(x);
    p = r.exponent;
    const int k = p + 1 + d;  // how many of the 18 digits the field keeps
    if (k >= SIGNIFICANT_DIGITS) {
      kept = r.digits;
      zeros = k - SIGNIFICANT_DIGITS;
    } else if (k >= 0) {
      // The second rounding, to the places the field shows; ties go away from zero.
      const std::uint64_t unit = POWERS_OF_TEN[SIGNIFICANT_DIGITS - k];
      kept = r.digits / unit + (r.digits % unit >= unit / 2 ? 1 : 0);
    }
  }

  if (p >= SIGNIFICANT_DIGITS) {
    // All 18 digits stand before the point, followed by zeros, and every decimal is zero.
    Put18Digits(kept, o);
    std::memset(o + SIGNIFICANT_DIGITS, '0', static_cast<std::size_t>(zeros - d));
    o += SIGNIFICANT_DIGITS + zeros - d;
    if (d > 0) {
      *o++ = '.';
      std::memset(o, '0', static_cast<std::size_t>(d));
      o += d;
    }
    return static_cast<std::size_t>(o - out);
  }

  // The text is kept's digits and then `zeros` zeros (here no more zeros than decimals), with
  // the point d places before the end and at least one digit before the point: a stretch of a
  // row of zeros in which kept's 18 digits, leading zeros included, end at place END. Each copy
  // has a fixed length and stays inside the row and inside `out`, which has room to spare.
  constexpr int END = 20;
  char row[END + MAX_DECIMALS];
  std::memset(row, '0', sizeof row);
  Put18Digits(kept, row + END - SIGNIFICANT_DIGITS);
  const int point = END + zeros - d;  // the units digit stands just before
  const int first = std::min(END - DecimalLength(kept), point - 1);
  std::memcpy(o, row + first, SIGNIFICANT_DIGITS);
  o += point - first;
  if (d > 0) {
    *o = '.';
    std::memcpy(o + 1, row + point, MAX_DECIMALS);
    o += 1 + d;
  }
  return static_cast<std::size_t>(o - out);
}
