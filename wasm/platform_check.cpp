// Tries the platform layer of WASI (platform/wasi.cpp) under a WASI host: the report file
// created, emptied when created again, written and closed; the null device's stand-in; the
// system's words for an error. It ends with 0 and writes no report (the page's tests give it
// in the seminar's place).
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.hpp"

namespace {

void Say(const char* text) {
  WriteToConsole(ConsoleStream::STANDARD_OUTPUT, text, std::strlen(text));
}

bool Write(FileHandle file, const char* text) {
  const WriteOutcome outcome = WriteToFile(file, text, std::strlen(text));
  return !outcome.diskFull && outcome.error == 0;
}

}  // namespace

int main() {
  if (MakeStandardStreamsValid() != 0) return 1;
  OpenOutcome report = CreateReportFile("check.txt");
  if (report.file == NO_FILE || !Write(report.file, "a first text\r\n")) return 2;
  if (CloseFile(report.file).error != 0) return 3;
  report = CreateReportFile("check.txt");
  if (report.file == NO_FILE || !Write(report.file, "second\r\n")) return 4;
  if (CloseFile(report.file).error != 0) return 5;
  char text[32] = {};
  std::FILE* file = std::fopen("check.txt", "rb");
  if (file == nullptr) return 6;
  const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  if (std::strcmp(text, "second\r\n") != 0 || length != 8) return 7;
  Say("report: created, emptied, written\n");

  const OpenOutcome none = OpenNullDevice();
  if (none.file == NO_FILE || !Write(none.file, "lost") || CloseFile(none.file).error != 0)
    return 8;
  Say("null device: written\n");

  const OpenOutcome missing = CreateReportFile("no/such/folder/check.txt");
  char reason[100];
  const std::size_t reasonLength = SystemErrorText(missing.error, reason, sizeof reason);
  std::printf("missing folder: %.*s\n", static_cast<int>(reasonLength), reason);
  std::fflush(stdout);
  return 0;
}
