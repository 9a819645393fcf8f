// The report file and the only operations that write to it.
//
// Every field is right-aligned: a text shorter than its width follows width - length blanks,
// a longer one is written whole and nothing is ever cut. Lines end with CR LF. Text collects
// in a 128-byte buffer that goes to the file when it is full and when the report is closed.
// The first write that fails marks the report failed; the check after the output operation
// then stops the run with the run-time error message.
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

// OpenReportInMemory: binds the report to the `capacity` bytes at `memory` instead of a file:
// the text goes there, what does not fit is counted but not kept, and no write fails. The
// check of a report runs the seminar so, a file or a folder left untouched.
void OpenReportInMemory(char* memory, std::size_t capacity);

// ReportLengthInMemory: how many bytes the report in memory has had since it was opened,
// once it is closed.
std::size_t ReportLengthInMemory();

// CloseReport: writes out the buffered text and closes the file; a failure stops the run, with
// 101 when the disk has no room.
[[gnu::noinline]] void CloseReport();

// BeginReportText: binds the report to no file, so that what the output operations write stays
// in its buffer for TakeReportText, line by line (the module's exports answer with the report's
// own lines); a report open before is dropped unwritten. The text between two takes must stay
// below REPORT_BUFFER_SIZE bytes: more would go to the file, and that write, to no file, fails
// and stops the run.
void BeginReportText();

// TakeReportText: the text written since BeginReportText or the last take, which it removes;
// valid until the next output operation.
std::string_view TakeReportText();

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
