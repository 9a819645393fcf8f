/*
 * Recognises run-time error messages with one shared pattern and asks addr2line which source line
 * a position belongs to. ErrorPosition turns a message into the address text that SourceLineAt and
 * OutermostSourceLineAt can pass to the tool, and NamesLine compares their answer with an expected
 * file and line.
 */
#include "testing/runtime_error_checks.hpp"

#include <regex>

#include "platform/platform.hpp"
#include "testing/program_run.hpp"

namespace {

const std::regex MESSAGE(std::string(R"(Runtime error (\d{3,}) at ([0-9A-F]{4}):([0-9A-F]{4})\.)") +
                         CONSOLE_LINE_END);

}  // namespace

bool IsRuntimeErrorLine(std::string_view out, int code) {
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_match(out.begin(), out.end(), match, MESSAGE)) return false;
  // The pattern ensures three digits or more; stoi drops leading zeros, so 005 equals code 5.
  return std::stoi(match[1].str()) == code;
}

std::string ErrorPosition(std::string_view out) {
  std::match_results<std::string_view::const_iterator> match;
  // A search, unlike the full match above, also finds a message among other output.
  if (!std::regex_search(out.begin(), out.end(), match, MESSAGE)) return {};
  return "0x" + match[2].str() + match[3].str();
}

std::string TargetAddr2line() { return SEMINAR_ADDR2LINE; }

std::string SourceLineAt(const std::string& binary, const std::string& position,
                         const std::string& addr2line) {
  ProgramStart start;
  start.arguments = {"-e", binary, position};
  std::string line = RunProgram(addr2line, ".", start).out;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

std::string OutermostSourceLineAt(const std::string& binary, const std::string& position,
                                  const std::string& addr2line) {
  ProgramStart start;
  start.arguments = {"-f", "-C", "-i", "-e", binary, position};
  std::string frames = RunProgram(addr2line, ".", start).out;
  while (!frames.empty() && (frames.back() == '\n' || frames.back() == '\r')) frames.pop_back();
  const std::size_t lineStart = frames.find_last_of('\n');
  return lineStart == std::string::npos ? frames : frames.substr(lineStart + 1);
}

bool NamesLine(const std::string& sourceLine, const std::string& file, int line) {
  // The optional prefix must end in a slash, so seminar.cpp does not match a file called
  // myseminar.cpp.
  const std::regex pattern("(.*/)?" + file + ":" + std::to_string(line) + "( .*)?");
  return std::regex_match(sourceLine, pattern);
}
