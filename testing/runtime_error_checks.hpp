// Test support: checks of the run-time error message "Runtime error NNN at SSSS:OOOO." and of
// where its position points in the program's source.
#pragma once

#include <string>
#include <string_view>

// IsRuntimeErrorLine: whether `out` is exactly one run-time error message for `code`, line end
// included, with a position of two groups of four upper-case hexadecimal digits.
bool IsRuntimeErrorLine(std::string_view out, int code);

// ErrorPosition: the position of a run-time error message as one hexadecimal number for
// addr2line, "0xSSSSOOOO"; empty when `out` holds no such message.
std::string ErrorPosition(std::string_view out);

// TargetAddr2line: the addr2line that reads this build's programs: the build machine's own, or
// a cross build's (aarch64-linux-gnu-addr2line in the AArch64 build).
std::string TargetAddr2line();

// SourceLineAt: what `addr2line -e binary position` says, "file:line" (a discriminator may
// follow), without the line end; "??:0" or "??:?" when it knows no line there.
std::string SourceLineAt(const std::string& binary, const std::string& position,
                         const std::string& addr2line = TargetAddr2line());

// OutermostSourceLineAt: the last two lines of what `addr2line -f -C -i -e binary position` says
// give the function that contains the position and its "file:line" there, the inline frames
// within it before them; this is that "file:line" (a discriminator may follow), "??:0" or
// "??:?" when it knows no line there.
std::string OutermostSourceLineAt(const std::string& binary, const std::string& position,
                                  const std::string& addr2line = TargetAddr2line());

// NamesLine: whether `sourceLine` ("file:line", as the two above give it) names line `line` of
// the file whose path ends in `file`.
bool NamesLine(const std::string& sourceLine, const std::string& file, int line);
