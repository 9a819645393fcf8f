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

// A field of up to FIELD_ROOM bytes, blanks and text, is placed whole at the end of the text,
// past the buffer's REPORT_BUFFER_SIZE bytes when it crosses them: those then go to the file
// and the rest moves to the front. A longer field goes in parts. The copies that place a field
// have fixed lengths (a run of blanks, the parts of a number's text), so that no call places
// it: they may write up to COPY_ROOM bytes past its end, which the next field covers.
constexpr std::size_t FIELD_ROOM = 64;
constexpr std::size_t COPY_ROOM = 32;

struct ReportFile {
  FileHandle file = NO_FILE;
  std::array<char, REPORT_BUFFER_SIZE + FIELD_ROOM + COPY_ROOM> buffer{};
  std::size_t used = 0;   // below REPORT_BUFFER_SIZE between the operations
  int failure = 0;        // error number of the first failed write, 0 while none failed
  int creationError = 0;  // why the named file could not be created
  // The report in memory, instead of a file: where, how much room, how much written.
  bool inMemory = false;
  char* memory = nullptr;
  std::size_t memoryCapacity = 0;
  std::size_t memoryLength = 0;
};

ReportFile Report;

// The error number of a failed write or close: a full disk is 101, anything else keeps the
// system's own number.
int ErrorNumber(WriteOutcome outcome) { return outcome.diskFull ? DISK_FULL_ERROR : outcome.error; }

// One write to the system for the whole buffer, or one copy into the memory of what fits
// there. The first failure sticks; what was written before it stays in the file and the rest
// is dropped.
void Flush() {
  if (Report.used == 0 || Report.failure != 0) return;
  if (Report.inMemory) {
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

// PutFieldInParts: the blanks and the text of a field longer than FIELD_ROOM, through Put,
// which writes out each full buffer; a failed write stops the run at `position`.
[[gnu::noinline]] void PutFieldInParts(const char* text, std::size_t length, std::size_t blanks,
                                       const void* position) {
  PutBlanks(blanks);
  Put(text, length);
  if (Report.failure != 0) RuntimeError(Report.failure, position);
}

// The blanks before a text of `length` characters in a field of `width` columns.
inline std::size_t BlanksFor(int width, std::size_t length) {
  return width > 0 && static_cast<std::size_t>(width) > length ? width - length : 0;
}

// AfterBlanks: writes `blanks` blanks (at most FIELD_ROOM) at the end of the text and returns
// where the field's text follows them: one run of blanks, or two for more. (A failed write
// stops the run at once, so no field finds the report failed.)
inline char* AfterBlanks(std::size_t blanks) {
  static_assert(FIELD_ROOM == 2 * BLANK_RUN && BLANK_RUN <= COPY_ROOM);
  char* end = Report.buffer.data() + Report.used;
  std::memcpy(end, BLANKS, BLANK_RUN);
  if (blanks > BLANK_RUN) [[unlikely]]
    std::memcpy(end + BLANK_RUN, BLANKS, BLANK_RUN);
  return end + blanks;
}

// CopyText: the `length` bytes (at most FIELD_ROOM) of a field's text, by fixed copies that
// may overlap: two of 1, 2, 4, 8 or 16 bytes, or more of 16.
inline void CopyText(char* to, const char* from, std::size_t length) {
  if (length >= 8) {
    if (length > 16) {
      for (std::size_t done = 0; done + 16 < length; done += 16)
        std::memcpy(to + done, from + done, 16);
      std::memcpy(to + length - 16, from + length - 16, 16);
      return;
    }
    std::memcpy(to, from, 8);
    std::memcpy(to + length - 8, from + length - 8, 8);
  } else if (length >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + length - 4, from + length - 4, 4);
  } else if (length >= 2) {
    std::memcpy(to, from, 2);
    std::memcpy(to + length - 2, from + length - 2, 2);
  } else if (length == 1) {
    *to = *from;
  }
}

// WriteOutFullBuffer: the buffer's REPORT_BUFFER_SIZE bytes go to the file and the rest of the
// field that filled it moves to the front; a failed write stops the run at `position`.
[[gnu::noinline]] void WriteOutFullBuffer(const void* position) {
  const std::size_t rest = Report.used - REPORT_BUFFER_SIZE;
  Report.used = REPORT_BUFFER_SIZE;
  Flush();
  if (Report.failure != 0) RuntimeError(Report.failure, position);
  std::memcpy(Report.buffer.data(), Report.buffer.data() + REPORT_BUFFER_SIZE, FIELD_ROOM);
  Report.used = rest;
}

// Placed: a field of `length` bytes placed at the end of the text becomes part of it; returns
// whether the buffer is full (and WriteOutFullBuffer is due).
inline bool Placed(std::size_t length) {
  Report.used += length;
  return Report.used >= REPORT_BUFFER_SIZE;
}

// Writes a text right-aligned in `width` columns; a failed write stops the run at the call of
// the output operation. (Always inlined in the output operations, which are not: CALL_SITE
// here names their call, and is read only on the way to a write.)
[[gnu::always_inline]] inline void PutField(const char* text, std::size_t length, int width) {
  const std::size_t blanks = BlanksFor(width, length);
  if (blanks + length > FIELD_ROOM) [[unlikely]] {
    PutFieldInParts(text, length, blanks, CALL_SITE);
    return;
  }
  CopyText(AfterBlanks(blanks), text, length);
  if (Placed(blanks + length)) [[unlikely]]
    WriteOutFullBuffer(CALL_SITE);
}

// ---- The fixed-point text of a real ------------------------------------------------------

// The digits that a field shows: |x| 10^d rounded to an integer is the digits of `kept`, then
// `zeros` zeros; p is the decimal exponent of the first digit of the rounded value (of |x|,
// or one more where the rounding carried into a new digit; where nothing is kept, below 0).
struct FieldDigits {
  std::uint64_t kept;
  int zeros;
  int p;
};

// FieldDigitsOf: from |x| rounded to 18 significant digits, for d decimals: the second
// rounding, to the places the field shows, ties away from zero (kept < 10^18 throughout).
inline FieldDigits FieldDigitsOf(const Decimal18& r, int d) {
  const int k = r.exponent + 1 + d;  // how many of the 18 digits the field keeps
  if (k >= SIGNIFICANT_DIGITS) return {r.digits, k - SIGNIFICANT_DIGITS, r.exponent};
  if (k < 0) return {0, 0, -1};
  const std::uint64_t unit = POWERS_OF_TEN[static_cast<std::size_t>(SIGNIFICANT_DIGITS - k)];
  const std::uint64_t kept = r.digits / unit + (r.digits % unit >= unit / 2 ? 1 : 0);
  // kept has k digits, or k + 1 when it is 10^k (the carry); none when it is 0 (k = 0).
  const int carry = kept == POWERS_OF_TEN[static_cast<std::size_t>(k)] ? 1 : 0;
  return {kept, 0, kept != 0 ? r.exponent + carry : -1};
}

// The text of a value below 10^18 (p < 18, so no more zeros than decimals), laid out: kept's
// digits stand right-aligned at place END of a row of zeros, the integer part from `first` to
// `point` (at least one digit), the decimals from `point` on.
constexpr int END = 20;
constexpr std::size_t ROW = 48;

struct FixedText {
  char row[ROW];
  std::size_t sign;  // 1 for a minus sign, else 0
  int first;
  int point;
  std::size_t length;
};

[[gnu::always_inline]] inline void LayOutDigits(bool negative, const FieldDigits& f, int d,
                                                FixedText& t) {
  constexpr std::uint64_t TEN_TO_8 = 100000000;
  std::memset(t.row, '0', ROW);
  if (f.kept < 10000) {
    PutPair(f.kept / 100, t.row + END - 4);
    PutPair(f.kept % 100, t.row + END - 2);
  } else if (f.kept < TEN_TO_8) {
    Put8Digits(f.kept, t.row + END - 8);
  } else if (f.kept < TEN_TO_8 * TEN_TO_8) {
    Put8Digits(f.kept / TEN_TO_8, t.row + END - 16);
    Put8Digits(f.kept % TEN_TO_8, t.row + END - 8);
  } else {
    Put18Digits(f.kept, t.row + END - SIGNIFICANT_DIGITS);
  }
  t.sign = negative ? 1 : 0;
  t.point = END + f.zeros - d;
  t.first = t.point - (f.p >= 0 ? f.p + 1 : 1);
  t.length = t.sign + static_cast<std::size_t>(t.point - t.first) +
             (d > 0 ? 1 + static_cast<std::size_t>(d) : 0);
}

// Emit: the text laid out, to out[0..length), by copies of fixed length (the integer part has
// at most 19 digits, the decimals 18): they write up to 26 bytes past its end.
constexpr std::size_t PART = 24;
static_assert(END - 1 + PART <= ROW && PART + 2 <= COPY_ROOM);

inline void Emit(const FixedText& t, char* out) {
  out[0] = '-';  // covered by the digits when there is no sign
  char* o = out + t.sign;
  std::memcpy(o, t.row + t.first, PART);
  o += t.point - t.first;
  o[0] = '.';  // past the end without decimals
  std::memcpy(o + 1, t.row + t.point, PART);
}

// LayOut: the text of x at `decimals` decimals, when x is zero or a number of the format below
// 10^18; false for the others (NaN, infinity, 18 integer digits or more, a pattern of no
// number). Only the fields of x serve.
[[gnu::always_inline]] inline bool LayOut(Real x, int decimals, FixedText& t) {
  const int d = static_cast<unsigned>(decimals) <= MAX_DECIMALS
                    ? decimals
                    : std::clamp(decimals, 0, MAX_DECIMALS);
  const RealBits bits = BitsOfReal(x);
  const unsigned field = bits.signExponent & REAL_EXPONENT_MASK;
  FieldDigits digits{0, 0, 0};
  if (bits.mantissa != 0 || field != 0) {
    if (field == REAL_EXPONENT_MASK || (field != 0 && (bits.mantissa >> 63) == 0)) return false;
    digits = FieldDigitsOf(RoundTo18Digits(bits), d);
    if (digits.p >= SIGNIFICANT_DIGITS) return false;
  }
  LayOutDigits((bits.signExponent & REAL_SIGN_BIT) != 0, digits, d, t);
  return true;
}

// UnusualText: FixedPointText of the values that LayOut leaves, through the arithmetic.
std::size_t UnusualText(Real x, int decimals, char* out) {
  const int d = std::clamp(decimals, 0, MAX_DECIMALS);
  char* o = out;
  if (SignBit(x)) *o++ = '-';
  // Infinities and NaNs cannot reach a report while the traps are armed; a word beats garbage.
  if (!IsFinite(x)) {
    const char* word = IsNaN(x) ? "nan" : "inf";
    std::memcpy(o, word, 3);
    return static_cast<std::size_t>(o + 3 - out);
  }
  FieldDigits f{0, 0, 0};
  if (x != 0) f = FieldDigitsOf(RoundTo18Digits(x), d);
  if (f.p < SIGNIFICANT_DIGITS) {
    FixedText t;
    LayOutDigits(false, f, d, t);
    Emit(t, o);
    return static_cast<std::size_t>(o - out) + t.length;
  }
  // All 18 digits stand before the point, followed by zeros, and every decimal is zero.
  Put18Digits(f.kept, o);
  std::memset(o + SIGNIFICANT_DIGITS, '0', static_cast<std::size_t>(f.zeros - d));
  o += SIGNIFICANT_DIGITS + f.zeros - d;
  if (d > 0) {
    *o++ = '.';
    std::memset(o, '0', static_cast<std::size_t>(d));
    o += d;
  }
  return static_cast<std::size_t>(o - out);
}

// WriteRealInParts: WriteReal of a value that LayOut leaves or of a field wider than
// FIELD_ROOM. (Its own function, so that its text, the longest there is, takes no stack from
// the others.)
[[gnu::noinline]] void WriteRealInParts(Real x, int width, int decimals, const void* position) {
  char text[FIXED_TEXT_CAPACITY];
  const std::size_t length = FixedPointText(x, decimals, text);
  const std::size_t blanks = BlanksFor(width, length);
  if (blanks + length > FIELD_ROOM) {
    PutFieldInParts(text, length, blanks, position);
    return;
  }
  CopyText(AfterBlanks(blanks), text, length);
  if (Placed(blanks + length)) WriteOutFullBuffer(position);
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
  Report.inMemory = true;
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

int ReportCreationError() { return Report.creationError; }

void WriteStr(std::string_view s, int width) { PutField(s.data(), s.size(), width); }

void WriteChar(char c, int width) {
  const std::size_t blanks = BlanksFor(width, 1);
  if (blanks + 1 > FIELD_ROOM) [[unlikely]] {
    PutFieldInParts(&c, 1, blanks, CALL_SITE);
    return;
  }
  *AfterBlanks(blanks) = c;
  if (Placed(blanks + 1)) [[unlikely]]
    WriteOutFullBuffer(CALL_SITE);
}

void WriteInt(long long n, int width) {
  char text[24];
  auto result = std::to_chars(text, text + sizeof text, n);
  PutField(text, static_cast<std::size_t>(result.ptr - text), width);
}

void WriteReal(Real x, int width, int decimals) {
  FixedText text;
  if (LayOut(x, decimals, text)) [[likely]] {
    const std::size_t blanks = BlanksFor(width, text.length);
    if (blanks + text.length <= FIELD_ROOM) [[likely]] {
      Emit(text, AfterBlanks(blanks));
      if (Placed(blanks + text.length)) [[unlikely]]
        WriteOutFullBuffer(CALL_SITE);
      return;
    }
  }
  WriteRealInParts(x, width, decimals, CALL_SITE);
}

void WriteLine() {
  std::memcpy(Report.buffer.data() + Report.used, "\r\n", 2);
  if (Placed(2)) [[unlikely]]
    WriteOutFullBuffer(CALL_SITE);
}

std::size_t FixedPointText(Real x, int decimals, char* out) {
  FixedText text;
  if (!LayOut(x, decimals, text)) return UnusualText(x, decimals, out);
  Emit(text, out);
  return text.length;
}
