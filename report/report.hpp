// The report, in its file or in memory, and the only operations that write to it.
//
// Every field is right-aligned: a text shorter than its width follows width - length blanks,
// a longer one is written whole and nothing is ever cut. Lines end with CR LF. Text collects
// in a 128-byte buffer that goes to the report's file, or its memory, when it is full and when
// the report is closed. The first write to the file that fails marks the report failed; the
// check after the output operation then stops the run with the run-time error message. Memory
// keeps what fits and counts the rest: no write to it fails.
#pragma once

#include <cstddef>
#include <string_view>

#include "real/real.hpp"

inline constexpr std::size_t REPORT_BUFFER_SIZE = 128;
inline constexpr int DISK_FULL_ERROR = 101;

// OpenReport: creates (or empties) the file `name` (up to 255 characters; a longer name is cut
// there) and binds the report to it. An existing file is emptied only once this run holds its
// lock, which it keeps until the report is closed: a run that finds it locked by another waits.
// When it cannot be created, the report goes to the null device and the reason is kept for
// ReportCreationError; when the null device cannot be opened either, the run stops with the
// error number of that open.
[[gnu::noinline]] void OpenReport(std::string_view name);

// OpenReportInMemory: binds the report to the `capacity` bytes at `memory` instead of a file;
// CloseReport writes out the rest of the buffer.
// The check of a report runs the seminar so, a file or a folder left untouched; the page's
// explorables take the report's lines so, one at a time, and the tests the text that a piece of
// the program writes.
void OpenReportInMemory(char* memory, std::size_t capacity);

// ReportLengthInMemory: how many bytes the report in memory has had since it was opened (more
// than its capacity when they did not fit), once it is closed.
std::size_t ReportLengthInMemory();

// CloseReport: writes out the buffered text and closes the file; a failure stops the run, with
// 101 when the disk has no room.
[[gnu::noinline]] void CloseReport();

// ReportCreationError: the system error number of the failed creation in OpenReport, 0 when
// the report went to its own file.
int ReportCreationError();

// WriteStr, WriteChar, WriteInt: the text, the one character, the decimal digits of n (after
// "-" when negative, never "+"), right-aligned in `width` columns.
[[gnu::noinline]] void WriteStr(std::string_view s, int width);
[[gnu::noinline]] void WriteChar(char c, int width);
[[gnu::noinline]] void WriteInt(long long n, int width);
// WriteReal: x in fixed point with `decimals` digits after the point (0 to 18; more count as
// 18), at most 18 significant digits, the sign kept even when the value rounds to zero.
[[gnu::noinline]] void WriteReal(Real x, int width, int decimals);
// WriteLine: ends the current line with CR LF.
[[gnu::noinline]] void WriteLine();

// The longest fixed-point text of an extended real: sign, 4933 integer digits, point and 18
// decimals.
inline constexpr std::size_t FIXED_TEXT_CAPACITY = 4960;

// FixedPointText: the text that WriteReal places in its field, written to `out` (at least
// FIXED_TEXT_CAPACITY characters, all of which it may use); returns its length. The magnitude is
// first rounded to 18 significant digits, exactly and to nearest (ties to even), then those digits
// are rounded to `decimals` places with ties away from zero.
std::size_t FixedPointText(Real x, int decimals, char* out);
