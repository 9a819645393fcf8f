/*
 * Checks the report's writing operations by comparing the bytes they produce, and the way they
 * fail, with expected values held in tables of cases. A case pairs a callable that writes with the
 * text, file size, number of write calls or exit code it must lead to; the test around it opens
 * the report, runs the callable and usually closes the report before reading the result, because
 * text shorter than a buffer reaches its destination only at the close. Field and buffer cases go
 * both to memory and to a file in a scratch folder. Checks that may end the process, arm the traps
 * or lower resource limits run in a child, so the test process keeps its own state.
 */
#include "report/report.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iomanip>
#include <string>

#include "report/run_guard.hpp"
#include "testing/program_run.hpp"
#include "testing/real_conversions.hpp"
#include "testing/report_capture.hpp"
#include "testing/runtime_error_checks.hpp"

namespace {

// The string copies exactly the returned number of characters, so nothing here relies on a
// terminating null in the buffer.
std::string Text(Real x, int decimals) {
  char out[FIXED_TEXT_CAPACITY];
  return std::string(out, FixedPointText(x, decimals, out));
}

// ---- Field rules --------------------------------------------------------------------------

struct FieldCase {
  const char* what;
  // Runs twice per case, once under CaptureReportText and once between OpenReport and CloseReport,
  // so it must neither open nor close the report and must write the same text each time.
  std::function<void()> write;
  std::string text;
};

// The expected blanks are the width less the length of the text, and none when that is zero or
// negative. For example, -2.5 with 3 decimals is "-2.500", 6 characters, so a width of 130 needs
// 124 blanks.
TEST(FieldRules, RightAlignAndNeverCut) {
  const FieldCase cases[] = {
      {"three characters, width 1", [] { WriteStr("abc", 1); }, "abc"},
      {"three characters, width 5", [] { WriteStr("abc", 5); }, "  abc"},
      {"three characters, width 3", [] { WriteStr("abc", 3); }, "abc"},
      {"three characters, width 0", [] { WriteStr("abc", 0); }, "abc"},
      {"negative width", [] { WriteStr("abc", -4); }, "abc"},
      {"empty text, width 4", [] { WriteStr("", 4); }, "    "},
      {"empty text, width 0", [] { WriteStr("", 0); }, ""},
      {"character, width 0", [] { WriteChar('x', 0); }, "x"},
      {"character, width 3", [] { WriteChar('x', 3); }, "  x"},
      {"blank, width 20", [] { WriteChar(' ', 20); }, std::string(20, ' ')},
      {"-7, width 3", [] { WriteInt(-7, 3); }, " -7"},
      {"242, width 6", [] { WriteInt(242, 6); }, "   242"},
      {"0, width 0", [] { WriteInt(0, 0); }, "0"},
      {"positive, no plus", [] { WriteInt(5, 2); }, " 5"},
      {"too wide for its field", [] { WriteInt(-12345, 2); }, "-12345"},
      {"least 32-bit", [] { WriteInt(INT_MIN, 0); }, "-2147483648"},
      {"least 64-bit", [] { WriteInt(LLONG_MIN, 21); }, " -9223372036854775808"},
      {"zero, 22/16", [] { WriteReal(0, 22, 16); }, "    0.0000000000000000"},
      {"-1e-20, 22/16", [] { WriteReal(-RealFromDecimal("1e-20"), 22, 16); },
       "   -0.0000000000000000"},
      {"real too wide", [] { WriteReal(RealFromDecimal("123.456"), 3, 2); }, "123.46"},
      {"line end", [] { WriteLine(); }, "\r\n"},
      {"blanks one beyond a run of them", [] { WriteChar('x', 34); }, std::string(33, ' ') + "x"},
      {"a real in a field of 40", [] { WriteReal(Real{2.5}, 40, 1); },
       std::string(37, ' ') + "2.5"},
      {"a real in a field wider than a buffer", [] { WriteReal(-Real{2.5}, 130, 3); },
       std::string(124, ' ') + "-2.500"},
      {"a string of 17 to 64 characters",
       [] { WriteStr("abcdefghijklmnopqrstuvwxyz0123456789", 40); },
       "    abcdefghijklmnopqrstuvwxyz0123456789"},
      {"a long field",
       [] {
         // The field alone is longer than the 128-byte buffer, so its blanks must carry on
         // correctly across two buffer ends before the x arrives.
         WriteStr("x", 300);
         WriteLine();
       },
       std::string(299, ' ') + "x\r\n"},
      {"a line of several fields",
       [] {
         // A width of 0 places " a" as it is; the later widths 4, 2 and 6 then give "  12", " |"
         // and "  -2.5". The second WriteLine shows that an empty line is just CR LF.
         WriteStr(" a", 0);
         WriteInt(12, 4);
         WriteChar('|', 2);
         WriteReal(-Real{2.5}, 6, 1);
         WriteLine();
         WriteLine();
       },
       " a  12 |  -2.5\r\n\r\n"},
  };
  for (const FieldCase& c : cases) {
    // In memory, and the same text in a file.
    EXPECT_EQ(CaptureReportText(c.write), c.text) << c.what;
    ScratchFolder folder;
    const std::string path = folder.File("report.txt");
    OpenReport(path);
    c.write();
    // The close must come before ReadFile: most of these texts are shorter than 128 bytes and are
    // still in the buffer until then.
    CloseReport();
    EXPECT_EQ(ReadFile(path), c.text) << c.what;
  }
}

// ---- Fixed-point text ---------------------------------------------------------------------

struct FixedCase {
  Real x;
  int decimals;
  const char* text;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name a failing
// parameter. 21 significant digits are enough to tell neighbouring 64-bit-mantissa values apart,
// which matters for inputs next to a rounding tie.
void PrintTo(const FixedCase& c, std::ostream* os) {
  *os << std::setprecision(21) << c.x << " with " << c.decimals << " decimals";
}

class FixedPointCases : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedPointCases, IsExact) {
  EXPECT_EQ(Text(GetParam().x, GetParam().decimals), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Examples, FixedPointCases,
                         testing::Values(FixedCase{RealFromDecimal("0.0004"), 3, "0.000"},
                                         FixedCase{RealFromDecimal("0.0005"), 3, "0.001"},
                                         FixedCase{-RealFromDecimal("0.0004"), 3, "-0.000"},
                                         FixedCase{RealFromDecimal("9.9996"), 3, "10.000"},
                                         FixedCase{Real{0.125}, 2, "0.13"},  // a tie goes up
                                         FixedCase{Real{2.5}, 0, "3"},
                                         FixedCase{-Real{2.5}, 0, "-3"},
                                         FixedCase{Real{0.0}, 4, "0.0000"}));

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, FixedPointCases,
    testing::Values(
        FixedCase{-Real{0.0}, 2, "-0.00"}, FixedCase{-Real{0.0}, 0, "-0"},
        FixedCase{Real{0.0}, 0, "0"}, FixedCase{RealFromDecimal("0.4"), 0, "0"},
        FixedCase{-RealFromDecimal("0.4"), 0, "-0"}, FixedCase{Real{0.5}, 0, "1"},
        FixedCase{RealFromDecimal("0.99999"), 0, "1"},  // nothing kept, the carry makes the 1
        FixedCase{RealFromDecimal("0.00006"), 3, "0.000"},
        FixedCase{RealFromDecimal("0.0006"), 3, "0.001"},
        FixedCase{RealFromDecimal("1e-20"), 16, "0.0000000000000000"},  // far below the last place
        FixedCase{RealFromDecimal("1.0005"), 3,
                  "1.001"},  // its 18 digits end in 5000...: away from zero
        FixedCase{-RealFromDecimal("1.0005"), 3, "-1.001"},
        FixedCase{RealFromDecimal("999.9995"), 3, "1000.000"},
        FixedCase{RealFromDecimal("0.00123456"), 8, "0.00123456"},
        FixedCase{Real{1} / 3, 18, "0.333333333333333333"},
        FixedCase{Real{2} / 3, 18, "0.666666666666666667"},
        FixedCase{Real{0.5}, 25, "0.500000000000000000"},  // more than 18 decimals count as 18
        FixedCase{Real{1e20}, 2, "100000000000000000000.00"},
        // 2^70 = 1180591620717411303424: zeros after the eighteenth digit.
        FixedCase{Real{1180591620717411303424.0}, 2, "1180591620717411300000.00"},
        FixedCase{RealFromDecimal("123456789012345678.5"), 1,
                  "123456789012345678.0"},  // an exact tie, to even
        FixedCase{SMALLEST_SUBNORMAL_REAL, 18, "0.000000000000000000"}));

TEST(FixedPointTextLimits, TheLongestTextFitsItsCapacity) {
  const std::string text = Text(-LARGEST_REAL, 18);
  // Sign, integer digits, point and decimals make 4953 characters, 7 fewer than the capacity.
  EXPECT_EQ(text.size(), 1 + 4933 + 1 + 18u);
  EXPECT_LE(text.size(), FIXED_TEXT_CAPACITY);
  EXPECT_EQ(text.substr(0, 19), "-118973149535723177");
  // The sign and 18 significant digits fill positions 0 to 18. From 19 on there are only zeros up
  // to the point, which stands after the sign and 4933 digits, at 4934.
  EXPECT_EQ(text.find_first_not_of('0', 19), 4934u);  // the point
}

// The run computes with the traps armed: the conversion itself must not fault anywhere in
// the range.
TEST(FixedPointTextLimits, ConvertsWithTheTrapsArmed) {
  const Real values[] = {LARGEST_REAL,
                         -LARGEST_REAL,
                         SMALLEST_NORMAL_REAL,
                         SMALLEST_SUBNORMAL_REAL,
                         -SMALLEST_SUBNORMAL_REAL * 3,
                         RealFromDecimal("1e-4000"),
                         Ldexp(1, 13288),
                         RealFromDecimal("7015.954"),
                         Real{-0.0}};
  // A fault would end the process with a run-time error, so the loop runs in a child; there it
  // shows as a nonzero exit code and a message in the output.
  const ChildResult run = RunInChild([&values] {
    InstallRunGuards();
    char out[FIXED_TEXT_CAPACITY];
    for (Real x : values)
      for (int d = 0; d <= 18; ++d) FixedPointText(x, d, out);
    // Without this a fault raised by the very last conversion could stay pending, and the child
    // would still end with 0.
    DeliverPendingFaults();
  });
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out, "");
}

// ---- Buffer -------------------------------------------------------------------------------

// The number of write calls this process has made so far. Plain POSIX reading: a stream
// object would set off the sanitizers' own probing writes in between.
long WriteCalls() {
  // Zero-filled, and read with one byte held back, so that the text stays null-terminated for
  // strstr.
  char text[512] = {};
  const int fd = open("/proc/self/io", O_RDONLY);
  const ssize_t got = fd < 0 ? -1 : read(fd, text, sizeof text - 1);
  if (fd >= 0) close(fd);
  const char* field = got > 0 ? std::strstr(text, "syscw:") : nullptr;
  // Covers a failed open, an empty read and a missing field alike. The failure is recorded without
  // leaving the function, so the caller gets 0 and goes on.
  if (field == nullptr) {
    ADD_FAILURE() << "no syscw in /proc/self/io: cannot count write calls";
    return 0;
  }
  // Skips the six characters of "syscw:"; strtol passes over the blank after it and stops at the
  // line end.
  return std::strtol(field + 6, nullptr, 10);
}

// Gives -1 when the file cannot be examined, which no expected size in the buffer cases equals.
long FileSize(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : -1;
}

struct BufferCase {
  const char* what;
  std::function<void()> write;
  std::string text;
  long sizeBeforeClose;  // what reached the file while the report was still open
  long writeCalls;       // one per full buffer and one for the rest at the close
};

// Both numbers follow from the text's length: the size before the close is the length rounded down
// to a multiple of 128, and the calls are the length divided by 128, rounded up. For 302 bytes
// that is 256 and 3; for 1000 bytes, 896 and 8.
std::vector<BufferCase> BufferCases() {
  return {
      {"empty report", [] {}, "", 0, 0},
      {"127 bytes", [] { WriteStr(std::string(127, 'a'), 0); }, std::string(127, 'a'), 0, 1},
      {"exactly 128 bytes",
       [] {
         // With CR LF this makes exactly 128 bytes. The buffer must go out as soon as it is full,
         // and the close must not add an empty write, hence one call.
         WriteStr(std::string(126, 'a'), 0);
         WriteLine();
       },
       std::string(126, 'a') + "\r\n", 128, 1},
      {"129 bytes", [] { WriteStr(std::string(129, 'b'), 0); }, std::string(129, 'b'), 128, 2},
      {"a line of 300 characters",
       [] {
         WriteStr(std::string(300, 'c'), 0);
         WriteLine();
       },
       std::string(300, 'c') + "\r\n", 256, 3},
      {"fields of every kind across the buffer's end",
       [] {
         // Each round writes 22 + 3 + 4 = 29 bytes, which does not divide 128, so the buffer's end
         // falls at different places within the fields. Twenty rounds make 580 bytes: four full
         // buffers and 68 bytes at the close.
         for (int i = 0; i < 20; ++i) {
           WriteReal(-Real(i) / 3, 22, 16);
           WriteInt(i, 3);
           WriteStr("ab", 4);
         }
       },
       [] {
         std::string s;
         // Each real has a sign, one integer digit, the point and 16 decimals, 19 characters, so
         // three blanks fill its field of 22. This holds for i = 0 too, where the value is -0. The
         // digits come from FixedPointText itself, so the case checks placement and not
         // conversion.
         for (int i = 0; i < 20; ++i)
           s += "   " + Text(-Real(i) / 3, 16) + std::string(i < 10 ? 2 : 1, ' ') +
                std::to_string(i) + "  ab";
         return s;
       }(),
       512, 5},
      {"a thousand characters one by one",
       [] {
         for (int i = 0; i < 1000; ++i) WriteChar(static_cast<char>('0' + i % 10), 0);
       },
       [] {
         std::string s;
         for (int i = 0; i < 1000; ++i) s += static_cast<char>('0' + i % 10);
         return s;
       }(),
       896, 8},
  };
}

TEST(ReportBuffer, GoesToTheFileInWholeBuffers) {
  for (const BufferCase& c : BufferCases()) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    const std::string path = folder.File("report.txt");
    OpenReport(path);
    // Counted after OpenReport so that the system calls of opening do not enter the difference.
    const long before = WriteCalls();
    c.write();
    // Must be read before the close, which would add the rest of the buffer.
    EXPECT_EQ(FileSize(path), c.sizeBeforeClose);
    CloseReport();
    EXPECT_EQ(WriteCalls() - before, c.writeCalls);
    EXPECT_EQ(ReadFile(path), c.text);
  }
}

// In memory the text goes through the same buffer: what fits is kept, byte for byte, the rest
// is counted, nothing beyond the capacity is touched, and no write fails (a failed one would
// stop this process).
TEST(ReportBuffer, GoesToMemoryAsFarAsItFits) {
  constexpr std::size_t GUARD = 16;
  for (const BufferCase& c : BufferCases()) {
    // The capacities lie around zero, one buffer and the middle of a later buffer, and the last
    // exceeds the longest text. With 300 bytes for the 302-byte case, two whole buffers fit and
    // then 44 of the last 46 bytes, while the counted length must still be 302.
    for (const std::size_t capacity : {std::size_t{0}, std::size_t{1}, REPORT_BUFFER_SIZE - 1,
                                       REPORT_BUFFER_SIZE, std::size_t{300}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(c.what) + ", capacity " + std::to_string(capacity));
      // No case writes a '#', so any byte that changes beyond the kept text shows up, in unused
      // capacity as well as in the guard.
      std::string memory(capacity + GUARD, '#');
      OpenReportInMemory(memory.data(), capacity);
      c.write();
      CloseReport();
      EXPECT_EQ(ReportLengthInMemory(), c.text.size());
      const std::size_t kept = std::min(capacity, c.text.size());
      EXPECT_EQ(memory.substr(0, kept), c.text.substr(0, kept));
      EXPECT_EQ(memory.substr(kept), std::string(capacity + GUARD - kept, '#'));
    }
  }
}

// ---- Failures -----------------------------------------------------------------------------

struct FailureCase {
  const char* what;
  long fileSizeLimit;  // RLIMIT_FSIZE for the child; -1 for none
  std::function<void(const std::string& path)> write;
  int code;
  // Tells a partial write from a refused one: the bytes accepted before the failure must still be
  // there.
  long sizeLeft;  // what the file holds after the stop; -1 when there is no file to look at
};

// Each run stops in a child, as the program does: one message line, the error number as exit
// code, and what had reached the file stays there.
TEST(ReportFailure, StopsTheRunWithTheErrorNumber) {
  const FailureCase cases[] = {
      {"disk full at a full buffer", -1,
       [](const std::string&) {
         OpenReport("/dev/full");
         // 200 characters overfill the buffer, so the first write to the full device happens
         // inside WriteStr and the run stops without a close.
         WriteStr(std::string(200, 'x'), 0);
       },
       DISK_FULL_ERROR, -1},
      {"disk full at the close", -1,
       [](const std::string&) {
         OpenReport("/dev/full");
         // Five characters stay in the buffer, so the failure can appear only in CloseReport.
         WriteStr("short", 0);
         CloseReport();
       },
       DISK_FULL_ERROR, -1},
      {"a short write", 100,
       [](const std::string& path) {
         OpenReport(path);
         // The first buffer has 128 bytes but the limit leaves room for 100. The system accepts
         // those and reports no error of its own, so the short count is what yields the disk-full
         // number.
         WriteStr(std::string(300, 'x'), 0);
       },
       DISK_FULL_ERROR, 100},
      {"a refused write after two buffers", 256,
       [](const std::string& path) {
         OpenReport(path);
         // Two buffers fill the file to its limit of 256, and the remaining 44 bytes are written
         // at the close. That write starts at the limit and is refused outright, so the system's
         // own number is expected instead of 101.
         WriteStr(std::string(300, 'x'), 0);
         CloseReport();
       },
       EFBIG, 256},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    const std::string path = folder.File("report.txt");
    const ChildResult run = RunInChild([&] {
      // Needed for the size limits: a write refused at the limit raises SIGXFSZ, which by default
      // ends the process before any error number can be reported.
      InstallRunGuards();
      if (c.fileSizeLimit >= 0) {
        const rlimit limit{static_cast<rlim_t>(c.fileSizeLimit),
                           static_cast<rlim_t>(c.fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      c.write(path);
      // Zero is none of the expected codes, so a run that fails to stop is noticed. _exit also
      // keeps the child from running the test program's exit handlers.
      _exit(0);  // not reached when the write stops the run
    });
    EXPECT_EQ(run.exitCode, c.code);
    EXPECT_TRUE(IsRuntimeErrorLine(run.out, c.code)) << run.out;
    EXPECT_EQ(run.err, "");
    if (c.sizeLeft >= 0) {
      EXPECT_EQ(FileSize(path), c.sizeLeft);
    }
  }
}

// With no file handle free neither the report nor the null device opens: the open's error
// number stops the run at once.
TEST(ReportFailure, NoNullDeviceStopsWithTheErrorOfItsOpen) {
  ScratchFolder folder;
  const std::string path = folder.File("report.txt");
  const ChildResult run = RunInChild([&] {
    // dup returns the lowest unused descriptor number, and closing it frees it again. A limit
    // equal to that number allows only lower ones, which are all taken. With 0 to 2 open, for
    // instance, dup gives 3, and a limit of 3 makes the next open fail with EMFILE.
    const int lowestFree = dup(STDIN_FILENO);
    close(lowestFree);
    const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
    setrlimit(RLIMIT_NOFILE, &limit);
    OpenReport(path);
    _exit(0);
  });
  EXPECT_EQ(run.exitCode, EMFILE);
  // The message can still be written, because standard output was open before the limit was
  // lowered.
  EXPECT_TRUE(IsRuntimeErrorLine(run.out, EMFILE)) << run.out;
}

}  // namespace
